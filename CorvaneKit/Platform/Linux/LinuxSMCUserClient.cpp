/*
 * Builds an SMC key table from the hwmon devices in sysfs and answers SMC struct-method calls from
 * it. matchingService builds the table, open succeeds only once a table exists, and
 * callStructMethod hands each parameter block to the table. Each key holds a closure with its own
 * tree copy and file path, so values are read from sysfs when a key is read, not when the table is
 * built.
 */
#include "CorvaneKit/Platform/Linux/LinuxSMCUserClient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

namespace {

// Fixed non-zero handles, because matchingService returns 0 to signal that there is no controller.
constexpr SMCUserClient::Service kService = 1;
constexpr SMCUserClient::Connection kConnection = 1;

enum class Kind { package, core, gpu, storage, battery, ambient, memory, other };

std::string lowercased(std::string text) {
    // Each char passes through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// What one temperature input measures, from the chip's name and the input's label.
Kind kindOf(const std::string& chip, const std::string& labelText) {
    const auto label = lowercased(labelText);
    if (chip == "coretemp") {
        if (startsWith(label, "package")) return Kind::package;
        if (startsWith(label, "core")) return Kind::core;
        return Kind::other;
    }
    if (chip == "k10temp" || chip == "zenpower") {
        if (label == "tctl" || label == "tdie") return Kind::package;
        if (startsWith(label, "tccd")) return Kind::core;
        return Kind::other;
    }
    if (chip == "amdgpu" || chip == "radeon" || chip == "nouveau" || chip == "i915" || chip == "xe" ||
        contains(chip, "gpu"))
        return Kind::gpu;
    if (startsWith(chip, "x86_pkg_temp") || contains(chip, "cpu") || startsWith(chip, "soc_thermal"))
        return Kind::package;
    if (chip == "nvme" || chip == "drivetemp") return Kind::storage;
    if (startsWith(chip, "bat") || contains(chip, "battery")) return Kind::battery;
    if (chip == "acpitz" || startsWith(label, "systin") || startsWith(label, "auxtin") || contains(chip, "ambient") ||
        contains(label, "ambient"))
        return Kind::ambient;
    if (chip == "jc42" || chip == "spd5118") return Kind::memory;
    return Kind::other;
}

// Two characters for a running number, in an order that sorts like the number:
// digits, then upper-case, then lower-case letters.
std::optional<std::string> twoCharacters(size_t n) {
    static constexpr std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // 62 symbols give 3844 two-character numbers. For n = 75: 75 / 62 = 1 gives '1', and 75 % 62 =
    // 13 gives 'D', so the result is "1D".
    if (n >= alphabet.size() * alphabet.size()) return std::nullopt;
    return std::string{alphabet[n / alphabet.size()], alphabet[n % alphabet.size()]};
}

// Numbered attribute files of one kind ("temp", "fan") with an "_input", by number.
std::vector<int> inputNumbers(const std::vector<std::string>& files, std::string_view prefix) {
    std::vector<int> numbers;
    for (const auto& file : files) {
        if (!startsWith(file, prefix)) continue;
        // The first underscore after the prefix must start exactly "_input". "temp1_label" and
        // "temp1_crit_input" are skipped, and so are "temp_input" (no digits) and "tempx_input"
        // (digits do not fill the span).
        const auto underscore = file.find('_', prefix.size());
        if (underscore == std::string::npos || file.substr(underscore) != "_input") continue;
        int n = 0;
        const char* first = file.data() + prefix.size();
        const char* last = file.data() + underscore;
        if (first == last || std::from_chars(first, last, n).ptr != last) continue;
        numbers.push_back(n);
    }
    // Sorted numerically so that temp2 comes before temp10, since keys are handed out in this
    // order.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// hwmon devices in numeric order (hwmon2 before hwmon10).
std::vector<std::string> hwmonDevices(const FileTree& tree) {
    std::vector<std::pair<int, std::string>> devices;
    for (const auto& name : tree.list("/sys/class/hwmon")) {
        if (!startsWith(name, "hwmon")) continue;
        int n = 0;
        // 5 skips the "hwmon" prefix; a bare "hwmon" or any non-digit tail is dropped.
        const char* first = name.data() + 5;
        const char* last = name.data() + name.size();
        if (first == last || std::from_chars(first, last, n).ptr != last) continue;
        devices.emplace_back(n, name);
    }
    std::sort(devices.begin(), devices.end());
    std::vector<std::string> result;
    for (auto& device : devices) result.push_back(std::move(device.second));
    return result;
}

SMCKeyTable::Reader floatReader(FileTree tree, std::string path, double scale) {
    // The closure owns copies of the tree and path. A missing file gives no bytes at read time. A
    // temperature of 45000 millidegrees times 0.001 encodes as 45.0.
    return [tree = std::move(tree), path = std::move(path), scale]() -> std::optional<SMCKeyTable::Bytes> {
        const auto raw = tree.readInteger(path);
        if (!raw) return std::nullopt;
        return SMCKeyTable::floatBytes(static_cast<float>(static_cast<double>(*raw) * scale));
    };
}

// Hands out the key names of one kind of sensor: fixed names first, then a prefix
// with a running two-character number; none once both run out.
class KeyNames {
public:
    KeyNames(std::vector<std::string> fixed, std::string prefix) : fixed_(std::move(fixed)), prefix_(std::move(prefix)) {}
    std::optional<std::string> next() {
        // Fixed names are used first. A kind with an empty prefix then gives no more keys, and a
        // prefixed kind stops after 3844 numbered names.
        if (used_ < fixed_.size()) return fixed_[used_++];
        if (prefix_.empty()) return std::nullopt;
        auto suffix = twoCharacters(counter_++);
        if (!suffix) return std::nullopt;
        return prefix_ + *suffix;
    }

private:
    std::vector<std::string> fixed_;
    std::string prefix_;
    size_t used_ = 0;
    size_t counter_ = 0;
};

}  // namespace

std::optional<SMCKeyTable> LinuxSMCUserClient::keyTable(const FileTree& tree) {
    SMCKeyTable table;
    // Packages and memory have no prefix, so a fifth package input or a third memory input gets no
    // key.
    KeyNames packages({"TC0P", "TC0D", "TC0E", "TC0F"}, "");
    KeyNames cores({}, "Tp");
    KeyNames gpus({}, "Tg");
    KeyNames storage({}, "TH");
    KeyNames batteries({}, "TB");
    KeyNames ambient({"TA0P", "TA1P"}, "Ts");
    KeyNames memory({"TM0P", "TM0S"}, "");
    KeyNames others({}, "TO");
    // Returns a reference, so each kind's running count carries over from one hwmon device to the
    // next.
    const auto namesFor = [&](Kind kind) -> KeyNames& {
        switch (kind) {
        case Kind::package: return packages;
        case Kind::core: return cores;
        case Kind::gpu: return gpus;
        case Kind::storage: return storage;
        case Kind::battery: return batteries;
        case Kind::ambient: return ambient;
        case Kind::memory: return memory;
        case Kind::other: break;
        }
        return others;
    };

    // Counts every temperature input, even one left without a key name, so the table still exists
    // in that case.
    size_t temperatures = 0;
    size_t fans = 0;
    for (const auto& device : hwmonDevices(tree)) {
        // Older drivers keep their attributes in the device directory.
        std::string base = "/sys/class/hwmon/" + device;
        if (!tree.exists(base + "/name") && tree.exists(base + "/device/name")) base += "/device";
        // A device without a name file gives an empty chip name, so only the label-based ambient
        // tests can class it; everything else is other.
        const auto chip = lowercased(tree.readLine(base + "/name").value_or(""));
        const auto files = tree.list(base);

        for (const int n : inputNumbers(files, "temp")) {
            const std::string prefix = base + "/temp" + std::to_string(n);
            ++temperatures;
            const auto key = namesFor(kindOf(chip, tree.readLine(prefix + "_label").value_or(""))).next();
            if (key) table.add(*key, "flt ", 4, floatReader(tree, prefix + "_input", 0.001));
        }
        for (const int n : inputNumbers(files, "fan")) {
            const std::string prefix = base + "/fan" + std::to_string(n);
            const size_t index = fans++;
            // Fans from index 10 on are counted for FNum but get no keys, because "F10Ac" would be
            // five characters.
            if (index > 9) continue;
            const std::string fan = "F" + std::to_string(index);
            table.add(fan + "Ac", "flt ", 4, floatReader(tree, prefix + "_input", 1.0));
            if (tree.exists(prefix + "_min")) table.add(fan + "Mn", "flt ", 4, floatReader(tree, prefix + "_min", 1.0));
            if (tree.exists(prefix + "_max")) table.add(fan + "Mx", "flt ", 4, floatReader(tree, prefix + "_max", 1.0));
        }
    }
    // With no temperature input and no fan there is no controller at all.
    if (temperatures == 0 && fans == 0) return std::nullopt;

    SMCKeyTable::Bytes count{};
    // FNum is one byte, so a count above 255 is capped at 255.
    count[0] = static_cast<uint8_t>(std::min<size_t>(fans, 255));
    table.addValue("FNum", "ui8 ", 1, count);
    // Called last, after every other key, including FNum, has been added.
    table.addKeyCount();
    return table;
}

LinuxSMCUserClient::LinuxSMCUserClient(FileTree tree) : tree_(std::move(tree)) {}

SMCUserClient::Service LinuxSMCUserClient::matchingService() {
    // Rebuilds the table on every call, so sensors that appear or vanish show up at the next
    // match; 0 means no table.
    table_ = keyTable(tree_);
    return table_ ? kService : 0;
}

void LinuxSMCUserClient::releaseService(Service) {}

int32_t LinuxSMCUserClient::open(Service service, uint32_t type, Connection& connection) {
    // The connection is cleared first so that a failed open leaves it at 0.
    connection = 0;
    if (service != kService || !table_ || type != 0) return kBadArgument;
    isOpen_ = true;
    connection = kConnection;
    return kSuccess;
}

void LinuxSMCUserClient::close(Connection connection) {
    if (connection == kConnection) isOpen_ = false;
}

int32_t LinuxSMCUserClient::callStructMethod(Connection connection, uint32_t selector, const void* input,
                                             size_t inputSize, void* output, size_t* outputSize) {
    // Connection state is checked before the arguments, so a closed client reports kNotOpen even
    // for a malformed call.
    if (!isOpen_ || connection != kConnection || !table_) return kNotOpen;
    if (selector != kStructMethodSelector || !input || inputSize != sizeof(SMCParameterBlock) || !output ||
        !outputSize || *outputSize < sizeof(SMCParameterBlock))
        return kBadArgument;
    SMCParameterBlock request;
    // The request is copied into a local block, so the caller's buffer needs no particular
    // alignment. The output may be larger than one block, and outputSize is set to the bytes
    // written.
    std::memcpy(&request, input, sizeof request);
    SMCParameterBlock reply;
    table_->answer(request, reply);
    std::memcpy(output, &reply, sizeof reply);
    *outputSize = sizeof reply;
    return kSuccess;
}

}  // namespace corvane
