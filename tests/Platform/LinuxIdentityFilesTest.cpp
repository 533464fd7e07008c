/*
 * Tests the Linux identity readers over a scratch tree. LinuxIdentityFiles parses shell-style key
 * files and picks the model identifier, and LinuxProductInformation reports product properties.
 * LinuxSystemControls answers sysctl-style names from /proc and os-release, and LinuxHostNames
 * reads the pretty host name. The tree is rewritten between expectations, showing that answers
 * follow the files at call time and which source outranks which.
 */
#include <gtest/gtest.h>

#include "CorvaneKit/Platform/Linux/LinuxHostNames.h"
#include "CorvaneKit/Platform/Linux/LinuxIdentityFiles.h"
#include "CorvaneKit/Platform/Linux/LinuxProductInformation.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

TEST(LinuxIdentityFilesTest, ReadsShellStyleValues) {
    // Keys may be indented. Double quotes honour backslash escapes for quote and backslash, but
    // single quotes only lose the outer pair, so It''s keeps both inner quotes. An empty quoted
    // value reads as absent, as does a missing key.
    const std::string text =
        "NAME=\"Fedora Linux\"\n"
        "  VERSION_ID=39\n"
        "PRETTY='It''s'\n"
        "QUOTED=\"say \\\"hi\\\" \\\\ now\"\n"
        "EMPTY=\"\"\n"
        "NAMES=wrong key\n";
    struct Case {
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"NAME", "Fedora Linux"}, {"VERSION_ID", "39"},      {"PRETTY", "It''s"},
        {"QUOTED", "say \"hi\" \\ now"}, {"EMPTY", std::nullopt}, {"MISSING", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LinuxIdentityFiles::shellValue(text, c.key), c.value) << c.key;
}

TEST(LinuxIdentityFilesTest, OsReleaseInEtcWinsOverTheVendorCopy) {
    testing::ScratchTree tree;
    const FileTree files(tree.root());
    EXPECT_EQ(LinuxIdentityFiles::osRelease(files, "NAME"), std::nullopt);
    // The vendor copy under /usr/lib answers only until /etc/os-release exists.
    tree.write("/usr/lib/os-release", "NAME=Vendor\n");
    EXPECT_EQ(LinuxIdentityFiles::osRelease(files, "NAME"), "Vendor");
    tree.write("/etc/os-release", "NAME=Admin\n");
    EXPECT_EQ(LinuxIdentityFiles::osRelease(files, "NAME"), "Admin");
}

TEST(LinuxIdentityFilesTest, TheModelIdentifierAndProductNames) {
    testing::ScratchTree tree;
    const FileTree files(tree.root());
    LinuxProductInformation product(files);
    EXPECT_EQ(LinuxIdentityFiles::modelIdentifier(files), std::nullopt);
    EXPECT_EQ(product.property("product-name"), std::nullopt);

    // With no DMI or device tree, the model identifier falls back to the kernel's architecture.
    tree.write("/proc/sys/kernel/arch", "riscv64\n");
    EXPECT_EQ(LinuxIdentityFiles::modelIdentifier(files), "riscv64");

    // A placeholder product name and a blank family count as missing, so the identifier still
    // falls back and both product properties stay absent.
    tree.write("/sys/class/dmi/id/product_name", "System Product Name\n");  // a placeholder
    tree.write("/sys/class/dmi/id/product_family", "  \n");
    EXPECT_EQ(LinuxIdentityFiles::modelIdentifier(files), "riscv64");
    EXPECT_EQ(product.property("product-name"), std::nullopt);
    EXPECT_EQ(product.property("product-description"), std::nullopt);

    tree.write("/sys/class/dmi/id/product_name", "Precision 5570\n");
    tree.write("/sys/class/dmi/id/product_family", "Precision\n");
    EXPECT_EQ(LinuxIdentityFiles::modelIdentifier(files), "Precision 5570");
    EXPECT_EQ(product.property("product-name"), ProductProperty{std::string("Precision 5570")});
    EXPECT_EQ(product.property("product-description"), ProductProperty{std::string("Precision")});
    EXPECT_EQ(product.property("product-other"), std::nullopt);

    // A device tree outranks DMI; its strings are NUL-terminated bytes.
    tree.write("/sys/firmware/devicetree/base/compatible", std::string("pine64,pinebook-pro\0rockchip,rk3399\0", 36));
    tree.write("/sys/firmware/devicetree/base/model", std::string("Pinebook Pro\0", 13));
    EXPECT_EQ(LinuxIdentityFiles::modelIdentifier(files), "pine64,pinebook-pro");
    const std::string model("Pinebook Pro\0", 13);
    // From the device tree, product-name comes back as raw bytes with the trailing NUL, not as
    // text.
    EXPECT_EQ(product.property("product-name"), ProductProperty{std::vector<uint8_t>(model.begin(), model.end())});
}

TEST(LinuxIdentityFilesTest, NewControlNamesAnswerFromTheirFiles) {
    testing::ScratchTree tree;
    // btime gives kern.boottime, and the cpuinfo model name is trimmed of the spaces around it.
    tree.write("/proc/stat", "cpu  1 2 3 4\nintr 5\nbtime 1700000000\n");
    tree.write("/proc/cpuinfo", "processor\t: 0\nmodel name\t:   Some CPU   \n");
    tree.write("/proc/sys/kernel/ostype", "Linux\n");
    tree.write("/etc/os-release", "NAME=\"openSUSE Tumbleweed\"\nVERSION_ID=\"20240101\"\n");
    const LinuxSystemControls controls{FileTree(tree.root())};
    EXPECT_EQ(controls.integer("kern.boottime"), 1700000000);
    EXPECT_EQ(controls.text("machdep.cpu.brand_string"), "Some CPU");
    EXPECT_EQ(controls.text("kern.ostype"), "Linux");
    EXPECT_EQ(controls.text("kern.osproductname"), "openSUSE Tumbleweed");
    EXPECT_EQ(controls.text("kern.osproductversion"), "20240101");
    EXPECT_EQ(controls.integer("hw.optional.arm64"), std::nullopt);  // no Apple silicon here

    // A non-numeric btime, or cpuinfo without a model name line, leaves the answer absent rather
    // than zero or empty.
    tree.write("/proc/stat", "cpu  1 2 3 4\nbtime soon\n");
    tree.write("/proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 50\n");
    EXPECT_EQ(controls.integer("kern.boottime"), std::nullopt);
    EXPECT_EQ(controls.text("machdep.cpu.brand_string"), std::nullopt);
}

TEST(LinuxHostNamesTest, TheComputerNameIsThePrettyHostName) {
    testing::ScratchTree tree;
    LinuxHostNames names{FileTree(tree.root())};
    EXPECT_EQ(names.computerName(), std::nullopt);
    // Only PRETTY_HOSTNAME is read from machine-info, and its quotes are removed; an empty value
    // is absent.
    tree.write("/etc/machine-info", "CHASSIS=desktop\nPRETTY_HOSTNAME=\"Büro-Rechner\"\n");
    EXPECT_EQ(names.computerName(), "Büro-Rechner");
    tree.write("/etc/machine-info", "PRETTY_HOSTNAME=\n");
    EXPECT_EQ(names.computerName(), std::nullopt);
    // The process host name is expected to be nonempty although the tree holds no host name file.
    EXPECT_FALSE(names.processHostName().empty());
}

}  // namespace
}  // namespace corvane
