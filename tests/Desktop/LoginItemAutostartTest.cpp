// The login item as an XDG autostart entry: the Exec value for awkward program
// paths (each read back by the launchers' unquoting rules to the same path, and
// each whole entry accepted by desktop-file-validate), the unquoting itself, the
// status read back from the file, and registering, removing and refusing in a
// real folder. Tests run as root, whom permission bits do not stop, so an
// unwritable autostart folder is made by putting a regular file where the folder
// or one of its parents should be.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/DesktopEntryExec.h"
#include "CorvaneUI/Desktop/Linux/LoginItemAutostart.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {

// The status by name in a failure, not as four bytes.
void PrintTo(LoginItemService::Status status, std::ostream* os) {
    // gtest finds this PrintTo by argument-dependent lookup in namespace corvane and uses it
    // whenever an expectation on a Status fails. The array is indexed by the enumerator's integer
    // value, so it assumes notRegistered, enabled, requiresApproval and notFound are numbered 0 to
    // 3 in that order.
    constexpr const char* names[] = {"notRegistered", "enabled", "requiresApproval", "notFound"};
    *os << names[static_cast<int>(status)];
}

namespace {

using Status = LoginItemService::Status;
using testing::readFile;
using testing::writeFile;

// One case shared by the quoting test and the validation test: a label for SCOPED_TRACE, the
// program path handed in, and the exact Exec value expected for it.
struct AwkwardPath {
    const char* name;
    std::string program;
    // The raw literals hold the file's bytes, which are unescaped twice when read back: first as a
    // desktop-entry string (a doubled backslash becomes one), then by the Exec quoting rules. For
    // example, back\slash is written back\\\\slash; the string level gives back\\slash and the
    // quote level back\slash.
    std::string exec;  // as it stands after "Exec=" in the file
};

// A function-local static, built on the first call and returned by reference, so both tests walk
// the same cases in the same order.
const std::vector<AwkwardPath>& awkwardPaths() {
    // Every path is wrapped in double quotes. Inside them a quote, dollar sign or backtick gets an
    // escaping backslash (itself doubled at the string level), a percent sign is doubled so it is
    // not read as a field code such as %f or %U, and shell characters, non-ASCII text and a
    // trailing space stay as they are. Tab and newline appear as the string escapes \t and \n.
    static const std::vector<AwkwardPath> cases{
        {"plain", "/usr/bin/Rezavodi", R"("/usr/bin/Rezavodi")"},
        {"spaces", "/opt/My Apps/Rezavodi", R"("/opt/My Apps/Rezavodi")"},
        {"double quotes", R"(/tmp/say "hi"/Rezavodi)", R"("/tmp/say \\"hi\\"/Rezavodi")"},
        {"single quote", "/tmp/it's/Rezavodi", R"("/tmp/it's/Rezavodi")"},
        {"dollar", "/tmp/$HOME/Rezavodi", R"("/tmp/\\$HOME/Rezavodi")"},
        {"backtick", "/tmp/`id`/Rezavodi", R"("/tmp/\\`id\\`/Rezavodi")"},
        {"percent", "/tmp/100%/Rezavodi", R"("/tmp/100%%/Rezavodi")"},
        {"field code", "/tmp/%f %U/Rezavodi", R"("/tmp/%%f %%U/Rezavodi")"},
        {"backslash", R"(/tmp/back\slash/Rezavodi)", R"("/tmp/back\\\\slash/Rezavodi")"},
        {"backslash before quote", R"(/tmp/a\"b/Rezavodi)", R"("/tmp/a\\\\\\"b/Rezavodi")"},
        {"shell words", "/tmp/a;b&c|d>e<f*g?h(i)/Rezavodi", R"("/tmp/a;b&c|d>e<f*g?h(i)/Rezavodi")"},
        {"tilde and hash", "/tmp/~x/#y/Rezavodi", R"("/tmp/~x/#y/Rezavodi")"},
        {"equals and brackets", "/tmp/a=b/[c]/Rezavodi", R"("/tmp/a=b/[c]/Rezavodi")"},
        {"tab and newline", "/tmp/a\tb\nc/Rezavodi", R"("/tmp/a\tb\nc/Rezavodi")"},
        {"not ASCII", "/tmp/Größe — ✓/Rezavodi", R"("/tmp/Größe — ✓/Rezavodi")"},
        {"trailing space", "/tmp/end /Rezavodi ", R"("/tmp/end /Rezavodi ")"},
    };
    return cases;
}

// The round trip matters as well as the text: arguments() must turn each Exec value back into
// exactly one argument equal to the original path, so an encoding that reads differently from how
// it was written is caught.
TEST(DesktopEntryExecTest, AwkwardProgramPathsAreQuotedAndReadBackToThemselves) {
    for (const AwkwardPath& c : awkwardPaths()) {
        SCOPED_TRACE(c.name);
        const Expected<std::string> exec = DesktopEntryExec::forProgram(c.program);
        // ASSERT inside the loop returns from the whole test, so the first failing case ends it;
        // SCOPED_TRACE names that case.
        ASSERT_TRUE(exec) << exec.error().message;
        EXPECT_EQ(*exec, c.exec);
        const auto arguments = DesktopEntryExec::arguments(*exec);
        ASSERT_TRUE(arguments);
        EXPECT_EQ(*arguments, std::vector<std::string>{c.program});
    }
}

// Paths that no Exec value can carry make forProgram return an error rather than text: an empty
// path, a control byte below space, DEL (0x7f), and bytes that are not valid UTF-8.
TEST(DesktopEntryExecTest, APathNoExecCanNameIsAnError) {
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"empty", ""},
        {"control character", "/tmp/a\x01z/Rezavodi"},
        {"delete", "/tmp/a\x7fz/Rezavodi"},
        {"not UTF-8", "/tmp/\xff\xfe/Rezavodi"},
    };
    for (const auto& c : cases) EXPECT_FALSE(DesktopEntryExec::forProgram(c.program)) << c.name;
}

// arguments() splits on unquoted white space, joins quoted and unquoted pieces that touch into one
// word, keeps "" as an empty argument, drops field codes such as %U and %f, and turns %% into a
// single %. An empty value gives an empty list; an unterminated quote, an unknown string escape or
// a trailing backslash gives nullopt.
TEST(DesktopEntryExecTest, ArgumentsFollowTheLaunchersRules) {
    using Args = std::vector<std::string>;
    const struct {
        const char* value;
        std::optional<Args> arguments;
    } cases[] = {
        {"rezavodi", Args{"rezavodi"}},
        {"  rezavodi   --probe  cpu ", Args{"rezavodi", "--probe", "cpu"}},
        {R"("/a b/c" %U)", Args{"/a b/c"}},
        {"prog %f --x %%", Args{"prog", "--x", "%"}},
        {R"(prog "" x)", Args{"prog", "", "x"}},
        {R"(prog a\sb)", Args{"prog", "a", "b"}},  // \s is a space before the split
        {R"("a\\\\b")", Args{R"(a\b)"}},
        {R"("a\\"b")", Args{R"(a"b)"}},
        {R"("a\\nb")", Args{R"(a\nb)"}},  // a backslash before an ordinary letter stays
        {R"(x"y z"w)", Args{"xy zw"}},
        {"", Args{}},
        {R"("unterminated)", std::nullopt},
        {R"(prog \q)", std::nullopt},  // no such string escape
        {"prog \\", std::nullopt},
    };
    // std::nullopt and an empty Args differ here: "" parses to no arguments, while a broken value
    // does not parse at all.
    for (const auto& c : cases) EXPECT_EQ(DesktopEntryExec::arguments(c.value), c.arguments) << c.value;
}

// Each awkward entry as desktop-file-validate judges it; its warnings and errors
// on failure.
TEST(LoginItemAutostartTest, EveryEntryIsAValidDesktopEntry) {
    qtTestApplication();
    // findExecutable searches PATH and returns an empty string when the tool is absent, so a
    // missing tool fails the test with a hint instead of starting nothing.
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    testing::TemporaryDirectory folder;
    for (const AwkwardPath& c : awkwardPaths()) {
        SCOPED_TRACE(c.name);
        const Expected<std::string> text = LoginItemAutostart::entryText(c.program);
        ASSERT_TRUE(text);
        // Every case overwrites the same file in the one temporary folder, so each run of the
        // validator sees only the current entry.
        const auto file = folder.path() / "rezavodi.desktop";
        writeFile(file, *text);
        QProcess check;
        // Merged channels let readAll report the validator's messages whether it writes them to
        // stdout or stderr.
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validate, {QString::fromStdString(file.string())});
        // waitForFinished returns false on a timeout of 30 seconds or when the process fails to
        // start; either way the test stops here.
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
        // The text that was just validated must also read back as enabled for its own program,
        // tying the writer to the reader.
        EXPECT_EQ(LoginItemAutostart::statusOf(*text, c.program), Status::enabled);
    }
}

// statusOf gives enabled when the [Desktop Entry] group is an Application whose Exec starts this
// program, even with extra arguments after it. A Hidden or X-GNOME-Autostart-enabled=false switch
// gives requiresApproval whatever Exec names, even a broken Exec or a Link type. Anything else
// present (another program, a broken or absent Exec, a wrong type, no group, binary data) is
// notFound.
TEST(LoginItemAutostartTest, TheStatusIsReadBackFromTheEntry) {
    const std::string program = "/opt/Rezavodi Apps/Rezavodi";
    // Unchecked dereferences: this path has only a space in it, which the "spaces" case shows is
    // quoted without error.
    const std::string ours = *LoginItemAutostart::entryText(program);
    const std::string exec = *DesktopEntryExec::forProgram(program);
    const struct {
        const char* name;
        std::string text;
        Status status;
    } cases[] = {
        {"the written entry", ours, Status::enabled},
        {"spaced keys, comments, arguments",
         "# kept by hand\n[Desktop Entry]\nType = Application\nExec = " + exec + " --quiet %U\n", Status::enabled},
        {"hidden", ours + "Hidden=true\n", Status::requiresApproval},
        {"switched off by the session", "[Desktop Entry]\nType=Application\nExec=" + exec +
                                            "\nX-GNOME-Autostart-enabled=false\n", Status::requiresApproval},
        // The user's "off" holds whatever the entry starts: a build folder's
        // program, an installed copy, or nothing a launcher could run.
        {"hidden, an older path", "[Desktop Entry]\nType=Application\nExec=\"/opt/Old/Rezavodi\"\nHidden=true\n",
         Status::requiresApproval},
        {"switched off, another program",
         "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\nX-GNOME-Autostart-enabled=false\n",
         Status::requiresApproval},
        {"switched off, a broken Exec",
         "[Desktop Entry]\nType=Application\nExec=\"/opt/Old\nX-GNOME-Autostart-enabled=false\n",
         Status::requiresApproval},
        {"hidden, not an application", "[Desktop Entry]\nType=Link\nExec=" + exec + "\nHidden=true\n",
         Status::requiresApproval},
        {"another program", "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n", Status::notFound},
        {"an older path", "[Desktop Entry]\nType=Application\nExec=\"/opt/Old/Rezavodi\"\n", Status::notFound},
        {"no Exec", "[Desktop Entry]\nType=Application\n", Status::notFound},
        {"a broken Exec", "[Desktop Entry]\nType=Application\nExec=\"/opt/Rezavodi Apps/Rezavodi\n",
         Status::notFound},
        {"not an application", "[Desktop Entry]\nType=Link\nExec=" + exec + "\n", Status::notFound},
        {"Exec in another group", "[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=" + exec + "\n",
         Status::notFound},
        {"no group", "Exec=" + exec + "\n", Status::notFound},
        {"not an entry", std::string("\x89PNG\r\n\x1a\n", 8), Status::notFound},
    };
    // One call per case, with the case name printed on failure.
    for (const auto& c : cases) EXPECT_EQ(LoginItemAutostart::statusOf(c.text, program), c.status) << c.name;
}

// The switches and the file itself read as GLib's key file reads them, which is
// how the desktop decides at login: each expectation was checked against
// GLib's GKeyFile and GDesktopAppInfo. A boolean is "true", "false", "1" or "0",
// case and all, with white space after it ignored; a value it cannot read is
// false; of a key written twice the last counts, also across a repeated group.
// A file GLib will not load, or whose first group is not [Desktop Entry], starts
// nothing, switch or no switch.
TEST(LoginItemAutostartTest, TheEntryIsReadAsTheDesktopReadsIt) {
    // The same path as the previous test, so head below is a complete entry that reads enabled
    // until a case appends a line to it.
    const std::string program = "/opt/Rezavodi Apps/Rezavodi";
    const std::string exec = *DesktopEntryExec::forProgram(program);
    const std::string head = "[Desktop Entry]\nType=Application\nExec=" + exec + "\n";
    // Without a value; cases append 0, 1, False, yes, nothing, true or false after it.
    const std::string enabledLine = "X-GNOME-Autostart-enabled=";
    // Worked pair: "yes" is not a boolean GLib reads, so it counts as false. Hidden=yes is
    // therefore not hidden (enabled), while X-GNOME-Autostart-enabled=yes is switched off
    // (requiresApproval). The same holds for a vertical tab or a comment after true: the value
    // becomes unreadable and so false.
    const struct {
        const char* name;
        std::string text;
        Status status;
    } cases[] = {
        {"Hidden=1", head + "Hidden=1\n", Status::requiresApproval},
        {"Hidden=0", head + "Hidden=0\n", Status::enabled},
        {"Hidden=false", head + "Hidden=false\n", Status::enabled},
        {"spaces after true", head + "Hidden=true  \n", Status::requiresApproval},
        {"a tab and a form feed after true", head + "Hidden=true\t\f\n", Status::requiresApproval},
        {"spaces around the equals sign", head + "Hidden \t=  true\n", Status::requiresApproval},
        {"a vertical tab after true", head + "Hidden=true\v\n", Status::enabled},
        {"Hidden=True", head + "Hidden=True\n", Status::enabled},
        {"Hidden=yes", head + "Hidden=yes\n", Status::enabled},
        {"Hidden with a comment after it", head + "Hidden=true # by hand\n", Status::enabled},
        {"Hidden in another language only", head + "Hidden[de]=true\n", Status::enabled},
        {"Hidden in another group only", head + "[Desktop Action x]\nHidden=true\n", Status::enabled},
        {"enabled=0", head + enabledLine + "0\n", Status::requiresApproval},
        {"enabled=1", head + enabledLine + "1\n", Status::enabled},
        {"enabled=False", head + enabledLine + "False\n", Status::requiresApproval},
        {"enabled=yes", head + enabledLine + "yes\n", Status::requiresApproval},
        {"enabled with no value", head + enabledLine + "\n", Status::requiresApproval},
        {"enabled, then off", head + enabledLine + "true\n" + enabledLine + "false\n", Status::requiresApproval},
        {"off, then enabled", head + enabledLine + "false\n" + enabledLine + "true\n", Status::enabled},
        {"hidden, then not", head + "Hidden=true\nHidden=false\n", Status::enabled},
        {"switched off in a repeated group",
         head + enabledLine + "true\n[Desktop Action x]\nName=x\n[Desktop Entry]\n" + enabledLine + "false\n",
         Status::requiresApproval},
        {"Exec written again in a repeated group",
         "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n[Desktop Entry]\nExec=" + exec + "\n",
         Status::enabled},
        {"CR LF line ends", "[Desktop Entry]\r\nType=Application\r\nExec=" + exec + "\r\nHidden=true\r\n",
         Status::requiresApproval},
        {"indented lines, blank lines, white space after the group",
         "  # by hand\n\n \t[Desktop Entry] \t\n  Type=Application\n\t\nExec=" + exec + "\n", Status::enabled},
        {"an empty language", head + "Hidden[]=true\n", Status::enabled},
        {"a key with a space inside", head + "Start up=no\n", Status::enabled},
        // Files the desktop does not load.
        {"a type with a space after it", "[Desktop Entry]\nType=Application \nExec=" + exec + "\n",
         Status::notFound},
        {"another group first", "[Desktop Action x]\nName=x\n" + head, Status::notFound},
        {"a key before any group", "Hidden=false\n" + head, Status::notFound},
        {"a line that is no key, group or comment", head + "Hidden=true\nsomething\n", Status::notFound},
        {"text after the group's bracket", "[Desktop Entry] # main\nType=Application\nExec=" + exec + "\n",
         Status::notFound},
        {"a key with no name", head + " =true\n", Status::notFound},
        {"an unclosed language", head + "Hidden[de=true\n", Status::notFound},
        {"text after the language", head + "Hidden[de]x=true\n", Status::notFound},
        {"a bracket in the key", head + "Hid]den=true\n", Status::notFound},
        {"a tab in the group's name", "[Desktop\tEntry]\nType=Application\nExec=" + exec + "\n", Status::notFound},
        {"an empty group", head + "[]\n", Status::notFound},
        {"a byte order mark", "\xEF\xBB\xBF" + head, Status::notFound},
        {"CR alone as line end", "[Desktop Entry]\rType=Application\rExec=" + exec + "\r", Status::notFound},
        {"an empty file", "", Status::notFound},
    };
    // Cases in the second group return notFound even where a Hidden=true was written, because the
    // whole file is rejected before any switch is read.
    for (const auto& c : cases) EXPECT_EQ(LoginItemAutostart::statusOf(c.text, program), c.status) << c.name;
}

// A fresh fixture, and so a fresh temporary home, for each test. The program path holds quotes, a
// dollar sign and a percent sign, so every entry written here goes through the escaping.
class LoginItemAutostartFolderTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    const std::string program = "/opt/My \"Apps\"/$HOME/100%/Rezavodi";
};

TEST_F(LoginItemAutostartFolderTest, RegisteringWritesTheEntryAndRemovingDeletesIt) {
    // Neither config nor autostart exists yet, so registerItem must create the missing parents as
    // well.
    const auto folder = home.path() / "config" / "autostart";  // neither exists yet
    LoginItemAutostart item(folder, program);
    // No file at entryPath reads as notRegistered, as opposed to notFound, which means a file is
    // there that does not start this program.
    EXPECT_EQ(item.status(), Status::notRegistered);

    // registerItem and unregisterItem return nullopt on success and a refusal text otherwise.
    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(readFile(item.entryPath()), *LoginItemAutostart::entryText(program));
    EXPECT_EQ(item.status(), Status::enabled);
    // Written whole and renamed into place: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // A damaged entry is replaced whole.
    writeFile(item.entryPath(), "[Desktop Entry]\nExec=\"/opt/Old\n");
    // The unterminated quote in Exec makes the entry unreadable, so it is notFound rather than
    // notRegistered; registering again overwrites it.
    EXPECT_EQ(item.status(), Status::notFound);
    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(item.status(), Status::enabled);

    EXPECT_EQ(item.unregisterItem(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(item.entryPath()));
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_EQ(item.unregisterItem(), std::nullopt) << "removing what is not there is no refusal";
}

// Each case below must be refused with a message naming the folder, leave the status at
// notRegistered, and still let unregisterItem succeed, since there is nothing to remove.
TEST_F(LoginItemAutostartFolderTest, AFolderThatCannotBeWrittenRefusesWithItsReason) {
    // Root writes through permission bits, so the folder is made impossible instead.
    const auto blocker = home.path() / "blocker";
    writeFile(blocker, "a file, not a folder\n");
    const struct {
        const char* name;
        std::filesystem::path folder;
    } cases[] = {
        {"the autostart folder is a file", blocker},
        {"a parent of it is a file", blocker / "config" / "autostart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoginItemAutostart item(c.folder, program);
        const auto refusal = item.registerItem();
        ASSERT_TRUE(refusal);
        // The refusal has to contain the folder's path, so whoever reads it can tell which folder
        // could not be written.
        EXPECT_NE(refusal->find(c.folder.string()), std::string::npos) << *refusal;
        EXPECT_EQ(item.status(), Status::notRegistered);
        EXPECT_EQ(item.unregisterItem(), std::nullopt);
    }
    EXPECT_EQ(readFile(blocker), "a file, not a folder\n") << "the file in the way is left alone";
}

// The entry is replaced as a link, not written through it: the menu entry it points to must keep
// its own text after both registering and removing.
TEST_F(LoginItemAutostartFolderTest, AnEntryLinkedToAnotherFileIsReplacedByItsOwnAndTheOtherFileIsLeftAlone) {
    const auto folder = home.path() / "autostart";
    std::filesystem::create_directories(folder);
    const auto installed = home.path() / "rezavodi.desktop";  // the application menu's entry
    const std::string menuEntry = "[Desktop Entry]\nType=Application\nName=Rezavodi\nExec=/usr/bin/Rezavodi\n";
    writeFile(installed, menuEntry);
    LoginItemAutostart item(folder, program);
    // The link leads to an entry that starts /usr/bin/Rezavodi, not this program, so the status is
    // notFound rather than notRegistered.
    std::filesystem::create_symlink(installed, item.entryPath());
    EXPECT_EQ(item.status(), Status::notFound) << "it names another program";

    EXPECT_EQ(item.registerItem(), std::nullopt);
    // A regular file now stands where the link was, and the status reads enabled from it.
    EXPECT_FALSE(std::filesystem::is_symlink(item.entryPath()));
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_EQ(readFile(installed), menuEntry);

    // Removing takes the link away, never what it leads to.
    std::filesystem::remove(item.entryPath());
    std::filesystem::create_symlink(installed, item.entryPath());
    EXPECT_EQ(item.unregisterItem(), std::nullopt);
    // symlink_status looks at the link itself; exists on the path alone would follow a link whose
    // target is still there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(item.entryPath())));
    EXPECT_EQ(readFile(installed), menuEntry);
}

// A directory in the entry's place is neither a file to replace nor one to delete: status reads
// notFound, registering and removing both return a refusal, and the directory keeps its contents.
TEST_F(LoginItemAutostartFolderTest, SomethingThatIsNoFileInTheEntrysPlaceIsNeitherReplacedNorRemoved) {
    const auto folder = home.path() / "autostart";
    LoginItemAutostart item(folder, program);
    std::filesystem::create_directories(item.entryPath() / "kept");
    EXPECT_EQ(item.status(), Status::notFound);
    EXPECT_TRUE(item.registerItem());
    EXPECT_TRUE(item.unregisterItem());
    EXPECT_TRUE(std::filesystem::is_directory(item.entryPath() / "kept"));
}

// As the XDG Base Directory rules say, XDG_CONFIG_HOME counts only when it is an absolute path; an
// unset, empty or relative value falls back to $HOME/.config.
TEST(LoginItemAutostartDefaultsTest, TheFolderFollowsXdgConfigHomeWhenItIsAbsolute) {
    qtTestApplication();
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // getenv's pointer may be invalidated by the setenv calls below, so the old value is copied
    // into a string before the loop.
    const std::optional<std::string> restore = saved ? std::optional<std::string>(saved) : std::nullopt;
    // HOME is assumed to be set in the test environment; it gives the expected fallback folders.
    const std::filesystem::path home = std::getenv("HOME");
    const struct {
        std::optional<std::string> value;
        std::filesystem::path folder;
    } cases[] = {
        {"/srv/conf", "/srv/conf/autostart"},
        {std::nullopt, home / ".config" / "autostart"},
        {"", home / ".config" / "autostart"},
        {"relative/conf", home / ".config" / "autostart"},
    };
    for (const auto& c : cases) {
        if (c.value)
            ::setenv("XDG_CONFIG_HOME", c.value->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // value_or labels the unset case in the failure message.
        EXPECT_EQ(LoginItemAutostart::defaultFolder(), c.folder) << c.value.value_or("(unset)");
    }
    // The saved value is put back, or the variable is removed again, so later tests see the
    // environment this test found.
    if (restore)
        ::setenv("XDG_CONFIG_HOME", restore->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace corvane
