#include "paper/CustomFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/LineIniReader.h"
#include "base/MultiByte.h"
#include "platform/Clock.h"
#include "platform/Files.h"

namespace trelwick {

namespace {

constexpr const char* kBase = "Base";
constexpr const char* kModelPrefix = "ZELKA ";
constexpr std::size_t kModelPrefixLength = 6;

std::string Decimal(std::int32_t value) { return std::to_string(value); }

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The names of the copy a save may write, beside the file (so that the replace stays on
// one volume): the first that is free.
constexpr int kCopyNames = 10;

std::string CopyName(const std::string& path, int n) {
    return path + (n == 0 ? std::string(".tmp~") : ".tmp" + std::to_string(n) + "~");
}

// A copy an earlier save left behind (the program ended half-way, or an older version left
// a read-only one) is removed; a folder of that name, or a file that cannot be removed, is
// passed by for the next name. Empty when none is free.
std::string FreeCopyName(Files& files, const std::string& path) {
    for (int n = 0; n < kCopyNames; ++n) {
        const std::string copy = CopyName(path, n);
        if (!files.Exists(copy)) return copy;
        std::uint64_t size = 0;
        if (!files.FileSize(copy, size)) continue;  // a folder: not ours to remove
        files.ClearAttributes(copy);
        if (files.RemoveFile(copy) && !files.Exists(copy)) return copy;
    }
    return {};
}

// Blanks and tabs at both ends: the private-profile functions drop them from a value.
std::string TrimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value holding a line break would end its key line early and turn the rest into
// lines of their own (a new section, another model ...); such an entry is refused.
bool FitsOnOneLine(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

}  // namespace

std::string CustomFile::ModelName(const std::string& driverName) {
    if (driverName.size() > kModelPrefixLength && driverName.compare(0, kModelPrefixLength, kModelPrefix) == 0)
        return driverName.substr(kModelPrefixLength);
    return driverName;
}

std::string CustomFile::SectionName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "Media%02d", index);
    return name;
}

std::int32_t CustomFile::ToInt(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::string CustomFile::StoredName(const std::string& name) { return TrimBlanks(CutName(TrimBlanks(name))); }

std::string CustomFile::CutName(const std::string& name) {
    std::size_t end = 0;
    while (end < name.size() && end < kNameBytes) {
        const std::size_t step = IsLeadByte(static_cast<unsigned char>(name[end])) ? 2 : 1;
        if (end + step > kNameBytes || end + step > name.size()) break;
        end += step;
    }
    return name.substr(0, end);
}

// The same lines as LineIniReader::FindKeyInSection sees: a section starts at a line that
// is "[", its name and "]" exactly; a key line is the key, "=" and the value.
bool CustomFile::Load() {
    loaded_ = true;
    sections_.reset();
    LineIniReader reader(files_);
    if (!reader.Open(fileName_)) return false;
    Sections sections;
    std::map<std::string, std::string>* current = nullptr;
    std::string line;
    while (reader.ReadLine(line) == 0) {
        if (!line.empty() && line[0] == '[') {
            current = line.size() >= 2 && line.back() == ']' ? &sections[line.substr(1, line.size() - 2)] : nullptr;
            continue;
        }
        if (!current) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0) continue;
        current->emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    sections_ = std::move(sections);
    return true;
}

int CustomFile::ReadValue(const std::string& section, const std::string& key, std::string& value) {
    if (fileName_.empty()) return -1;
    if (!loaded_) Load();
    if (!sections_) return -1;
    const auto found = sections_->find(section);
    if (found == sections_->end()) return -1;
    const auto entry = found->second.find(key);
    if (entry == found->second.end()) return -1;
    value = entry->second;
    return 0;
}

int CustomFile::ReadInt(const std::string& section, const std::string& key, std::int32_t& value) {
    std::string text;
    if (ReadValue(section, key, text) != 0) return -1;
    value = ToInt(text);
    return 0;
}

int CustomFile::Open(const std::string& path) {
    fileName_ = path;
    loaded_ = false;
    sections_.reset();
    std::string model;
    if (ReadValue(kBase, "Model", model) != 0 || model != ModelName(driverName_)) {
        fileName_.clear();
        return -1;
    }
    return 0;
}

int CustomFile::MediaCount() {
    std::int32_t count = 0;
    return ReadInt(kBase, "MediaCount", count) == 0 ? count : -1;
}

int CustomFile::ReadNames(std::vector<std::string>& names, int count) {
    const int stored = MediaCount();
    if (stored == -1 || stored > count || count <= 0 || count > kMaxEntries) return -1;
    if (names.size() < static_cast<std::size_t>(count)) names.resize(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        std::string name;
        if (ReadValue(SectionName(i), "CustomName", name) != 0) return -1;
        names[static_cast<std::size_t>(i - 1)] = CutName(name);
    }
    return 0;
}

int CustomFile::ReadEntry(int index, CustomFileEntry& entry) {
    const int stored = MediaCount();
    if (stored == -1 || index < 1 || index > stored || index > kMaxEntries) return -1;
    const std::string section = SectionName(index);
    if (ReadValue(section, "CustomName", entry.name) != 0) return -1;
    struct Field {
        const char* key;
        std::int32_t* value;
    };
    const Field before[] = {{"ID", &entry.ID},           {"Mode", &entry.Mode},
                            {"Density", &entry.Density}, {"Forward", &entry.Forward},
                            {"Drytime", &entry.Drytime}, {"Paperthick", &entry.Paperthick},
                            {"Paperdraw", &entry.Paperdraw}, {"PaperCut", &entry.PaperCut}};
    for (const Field& field : before)
        if (ReadInt(section, field.key, *field.value) != 0) return -1;
    std::string inkMode;
    if (ReadValue(section, "InkMode", inkMode) != 0) return -1;
    entry.InkMode = Trim(inkMode);
    const Field after[] = {{"Platen", &entry.Platen}, {"Roller", &entry.Roller}, {"SID", &entry.SID}};
    for (const Field& field : after)
        if (ReadInt(section, field.key, *field.value) != 0) return -1;
    return 0;
}

// A save never half-succeeds: the whole new file is written as a copy beside the
// original and then takes its place in one step, so after a failure the file is byte
// for byte what it was (and a new file does not exist at all). Editing the copy through
// the private-profile functions keeps the other entries, unknown keys and comments.
// Within the copy, a new file gets its "Base" first and "MediaCount" grows only after
// the whole new section, so the keys stand in their usual order.
int CustomFile::WriteEntry(Files& files, Clock& clock, const std::string& path, const std::string& driverName,
                           int index, const CustomFileEntry& entry) {
    const std::string model = ModelName(driverName);
    const std::string name = StoredName(entry.name);
    if (path.empty() || index < 1 || index > kMaxEntries || model.empty() || !FitsOnOneLine(model) ||
        !FitsOnOneLine(name) || !FitsOnOneLine(entry.InkMode))
        return -1;

    const bool exists = files.Exists(path);
    int stored = 0;
    if (exists) {
        CustomFile existing(files, driverName);
        if (existing.Open(path) != 0) return -1;
        stored = existing.MediaCount();
        if (stored == -1) return -1;
    }
    const int count = stored < index ? index : stored;

    const LocalDateTime now = clock.LocalNow();
    char makeTime[64];
    std::snprintf(makeTime, sizeof makeTime, "%04d/%02d/%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);

    const std::string copy = FreeCopyName(files, path);
    if (copy.empty()) return -1;
    auto fail = [&] {
        files.ClearAttributes(copy);
        files.RemoveFile(copy);
        return -1;
    };
    // The copy takes the file's attributes along: a read-only file gives a read-only copy,
    // which could be neither written nor removed. What the file itself allows is for the
    // replace to find out.
    if (exists && (!files.CopyContents(path, copy) || !files.ClearAttributes(copy))) return fail();
    auto write = [&](const std::string& section, const char* key, const std::string& value) {
        return files.WriteProfileString(copy, section, key, value);
    };
    if (!write(kBase, "Version", "2.00") || !write(kBase, "MakeTime", makeTime) || !write(kBase, "Model", model))
        return fail();
    if (!exists && !write(kBase, "MediaCount", Decimal(stored))) return fail();

    const std::string section = SectionName(index);
    const std::pair<const char*, std::string> keys[] = {
        {"CustomName", name},
        {"ID", Decimal(entry.ID)},
        {"Mode", Decimal(entry.Mode)},
        {"Hres", Decimal(entry.Hres)},
        {"Vres", Decimal(entry.Vres)},
        {"Mw", Decimal(entry.Mw)},
        {"Density", Decimal(entry.Density)},
        {"Forward", Decimal(entry.Forward)},
        {"Drytime", Decimal(entry.Drytime)},
        {"Paperthick", Decimal(entry.Paperthick)},
        {"Paperdraw", Decimal(entry.Paperdraw)},
        {"PaperCut", Decimal(entry.PaperCut)},
        {"InkMode", entry.InkMode},
        {"Platen", Decimal(entry.Platen)},
        {"Roller", Decimal(entry.Roller)},
        {"SID", Decimal(entry.SID)},
    };
    for (const auto& [key, value] : keys)
        if (!write(section, key, value)) return fail();

    if (count != stored && !write(kBase, "MediaCount", Decimal(count))) return fail();
    if (!files.ReplaceInOneStep(copy, path)) return fail();
    return 0;
}

}  // namespace trelwick
