#include "rk_ini_file.h"

#include "rk_exception.h"
#include "rk_os.h"
#include "rk_path.h"
#include "rk_string.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <mutex>
#include <unordered_map>

namespace {

// Names match without regard to ASCII letter case; trail bytes of double-byte
// characters are left alone, as they are no letters.
std::string FoldCase(std::string_view text)
{
    std::string folded(text);
    for (size_t i = 0; i < folded.size(); i += RkCharLength(folded, i)) {
        if (folded[i] >= 'A' && folded[i] <= 'Z') {
            folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
        }
    }
    return folded;
}

std::string NeutraliseLineBreaks(std::string text)
{
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// What the profile functions take away around names and values: the ASCII
// white space (a CP932 full-width blank stays).
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

bool IsBlank(char c)
{
    return kWhiteSpace.find(c) != std::string_view::npos;
}

std::string TrimWhiteSpace(std::string_view text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1));
}

// Reading takes the blanks around a value away, and then one pair of equal
// quotes around it. A value that reading would change is written inside one
// more pair of double quotes, which reading (ours and the Windows profile
// functions alike) takes off again, so every value reads back as written.
std::string ProtectValue(std::string value)
{
    const bool changedByReading =
        !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) ||
                           (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()));
    return changedByReading ? "\"" + value + "\"" : value;
}

struct Line {
    std::string text;  // as it stands in the file, without its line break
    std::string key;   // trimmed key name; empty for blank, comment and other lines
};

std::string KeyOfLine(std::string_view text)
{
    const std::string trimmed = TrimWhiteSpace(text);
    if (trimmed.empty() || trimmed[0] == ';') {
        return {};
    }
    const size_t equals = trimmed.find('=');
    return equals == std::string::npos ? std::string() : TrimWhiteSpace(std::string_view(trimmed).substr(0, equals));
}

std::string ValueOfLine(std::string_view text)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    std::string value = TrimWhiteSpace(text.substr(equals + 1));
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// "[name]" gives name; anything else is no section header.
std::optional<std::string> SectionNameOfLine(std::string_view text)
{
    const std::string trimmed = TrimWhiteSpace(text);
    if (trimmed.empty() || trimmed[0] != '[') {
        return std::nullopt;
    }
    for (size_t i = 1; i < trimmed.size(); i += RkCharLength(trimmed, i)) {
        if (trimmed[i] == ']') {
            return TrimWhiteSpace(std::string_view(trimmed).substr(1, i - 1));
        }
    }
    return std::nullopt;
}

// The integer read of a value: its leading decimal digits as a 32-bit number
// that wraps; no digit at the start reads as 0.
int LeadingDigits(std::string_view value)
{
    uint32_t number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') {
            break;
        }
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int>(number);
}

struct SectionBlock {
    std::string name;
    std::optional<std::string> header;  // none for the lines above the first section
    std::vector<Line> lines;
    // Blank lines after the last line, kept apart so that a new key goes to
    // the end of the section but above the blank lines before the next one.
    std::vector<std::string> trailingBlanks;
    std::unordered_map<std::string, size_t> keyIndex;  // folded key -> its first line

    void Append(std::string text)
    {
        if (TrimWhiteSpace(text).empty()) {
            trailingBlanks.push_back(std::move(text));
            return;
        }
        for (std::string& blank : trailingBlanks) {
            lines.push_back(Line{std::move(blank), {}});
        }
        trailingBlanks.clear();
        std::string key = KeyOfLine(text);
        if (!key.empty()) {
            keyIndex.emplace(FoldCase(key), lines.size());
        }
        lines.push_back(Line{std::move(text), std::move(key)});
    }

    const Line* Find(const std::string& key) const
    {
        const auto found = keyIndex.find(FoldCase(key));
        return found == keyIndex.end() ? nullptr : &lines[found->second];
    }

    void Set(const std::string& key, const std::string& value)
    {
        const auto [found, added] = keyIndex.emplace(FoldCase(key), lines.size());
        if (added) {
            lines.push_back(Line{key + "=" + value, key});
        } else {
            Line& line = lines[found->second];
            line.text = line.key + "=" + value;
        }
    }

    void Render(std::string& text) const
    {
        if (header) {
            text += *header;
            text += "\r\n";
        }
        for (const Line& line : lines) {
            text += line.text;
            text += "\r\n";
        }
        for (const std::string& blank : trailingBlanks) {
            text += blank;
            text += "\r\n";
        }
    }
};

}  // namespace

struct RkIniFile::Document {
    std::mutex mutex;
    std::string path;
    // blocks[0] holds the lines above the first section; like the Windows
    // profile functions we read them as the section with the empty name.
    std::vector<SectionBlock> blocks;
    std::unordered_map<std::string, size_t> sectionIndex;  // folded name -> its first block
    bool dirty = false;

    explicit Document(std::string filePath) : path(std::move(filePath))
    {
        blocks.emplace_back();
        sectionIndex.emplace("", 0);
        if (const auto contents = RkOs::ReadFile(path)) {
            Parse(*contents);
        }
    }

    void Parse(std::string_view contents)
    {
        while (!contents.empty()) {
            const size_t end = contents.find('\n');
            std::string_view text = contents.substr(0, end);
            contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
            }
            if (const auto name = SectionNameOfLine(text)) {
                AddBlock(*name, std::string(text));
            } else {
                blocks.back().Append(std::string(text));
            }
        }
    }

    SectionBlock& AddBlock(const std::string& name, std::string header)
    {
        sectionIndex.emplace(FoldCase(name), blocks.size());
        SectionBlock& block = blocks.emplace_back();
        block.name = name;
        block.header = std::move(header);
        return block;
    }

    SectionBlock* Find(const std::string& name)
    {
        const auto found = sectionIndex.find(FoldCase(name));
        return found == sectionIndex.end() ? nullptr : &blocks[found->second];
    }

    void Remove(const std::string& name)
    {
        const auto found = sectionIndex.find(FoldCase(name));
        if (found == sectionIndex.end()) {
            return;
        }
        if (found->second == 0) {
            blocks[0] = SectionBlock();
        } else {
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(found->second));
        }
        sectionIndex.clear();
        for (size_t i = 0; i < blocks.size(); ++i) {
            sectionIndex.emplace(FoldCase(blocks[i].name), i);
        }
        dirty = true;
    }

    void Set(const std::string& section, const std::string& key, const std::string& value)
    {
        SectionBlock* block = Find(section);
        if (block == nullptr) {
            block = &AddBlock(section, "[" + section + "]");
        }
        block->Set(key, value);
        dirty = true;
    }

    std::string Render() const
    {
        std::string text;
        for (const SectionBlock& block : blocks) {
            block.Render(text);
        }
        return text;
    }

    void Flush()
    {
        if (!dirty) {
            return;
        }
        RkOs::WriteFileAtomically(path, Render());
        dirty = false;
    }
};

RkIniFile::Section::Section(std::shared_ptr<Document> document, std::string name)
    : document_(std::move(document)), name_(std::move(name))
{
}

std::vector<std::string> RkIniFile::Section::GetKeyNames() const
{
    std::lock_guard lock(document_->mutex);
    std::vector<std::string> names;
    if (const SectionBlock* block = document_->Find(name_)) {
        for (const Line& line : block->lines) {
            if (!line.key.empty()) {
                names.push_back(line.key);
            }
        }
    }
    return names;
}

std::string RkIniFile::Section::GetString(const std::string& key, const std::string& defaultValue) const
{
    std::lock_guard lock(document_->mutex);
    const SectionBlock* block = document_->Find(name_);
    const Line* line = block ? block->Find(key) : nullptr;
    return line ? ValueOfLine(line->text) : defaultValue;
}

bool RkIniFile::Section::GetBool(const std::string& key, bool defaultValue) const
{
    return GetInt(key, defaultValue ? 1 : 0) != 0;
}

int RkIniFile::Section::GetInt(const std::string& key, int defaultValue) const
{
    std::lock_guard lock(document_->mutex);
    const SectionBlock* block = document_->Find(name_);
    const Line* line = block ? block->Find(key) : nullptr;
    return line ? LeadingDigits(ValueOfLine(line->text)) : defaultValue;
}

void RkIniFile::Section::SetString(const std::string& key, const std::string& value)
{
    std::lock_guard lock(document_->mutex);
    document_->Set(NeutraliseLineBreaks(name_), NeutraliseLineBreaks(key), ProtectValue(NeutraliseLineBreaks(value)));
}

void RkIniFile::Section::SetBool(const std::string& key, bool value)
{
    SetString(key, value ? "1" : "0");
}

void RkIniFile::Section::SetInt(const std::string& key, int value)
{
    SetString(key, std::to_string(static_cast<uint32_t>(value)));
}

void RkIniFile::Section::DeleteSection()
{
    std::lock_guard lock(document_->mutex);
    document_->Remove(name_);
}

RkIniFile::RkIniFile(const std::string& path) : path_(QualifyPath(path)), document_(OpenDocument(path_))
{
}

RkIniFile::~RkIniFile()
{
    try {
        Flush();
    } catch (const RkException&) {
        // Nothing can be reported from a destructor; callers that must know
        // whether the file was written call Flush themselves.
    }
}

bool RkIniFile::HasSection(const std::string& name) const
{
    std::lock_guard lock(document_->mutex);
    const std::string folded = FoldCase(name);
    // blocks[0] holds the lines above the first header, which name nothing.
    return std::any_of(document_->blocks.begin() + 1, document_->blocks.end(),
                       [&folded](const SectionBlock& block) { return FoldCase(block.name) == folded; });
}

RkIniFile::Section RkIniFile::GetSection(const std::string& name) const
{
    return Section(document_, name);
}

std::vector<RkIniFile::Section> RkIniFile::GetSections() const
{
    std::lock_guard lock(document_->mutex);
    std::vector<Section> sections;
    for (size_t i = 1; i < document_->blocks.size(); ++i) {
        sections.push_back(Section(document_, document_->blocks[i].name));
    }
    return sections;
}

void RkIniFile::Flush()
{
    std::lock_guard lock(document_->mutex);
    document_->Flush();
}

namespace {

std::string RegistryKey(const std::string& path)
{
#ifdef _WIN32
    return FoldCase(path);
#else
    return path;
#endif
}

}  // namespace

// One shared document per file, alive while any RkIniFile holds it.
std::shared_ptr<RkIniFile::Document> RkIniFile::OpenDocument(const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<Document>> open;

    std::lock_guard lock(mutex);
    std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<Document>& entry = open[RegistryKey(path)];
    std::shared_ptr<Document> document = entry.lock();
    if (!document) {
        document = std::make_shared<Document>(path);
        entry = document;
    }
    return document;
}
