/*
 * Parses a template into a list of shared text pieces and renders it by concatenating them.
 * Literal characters go into the current last piece; each key occurrence appends the one shared
 * text for its name, and each block appends a placeholder piece that AddBlockInstance fills from a
 * nested InternalDocument. After every key or block a fresh empty piece starts, so later literals
 * never write into a shared piece. SetValue changes the shared text in place, so Render reflects
 * every value set before it.
 */
#include "rk_text_template.h"

#include <cctype>

namespace {

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The length of the name that starts at text[i] (0 when there is none).
size_t NameLength(std::string_view text, size_t i)
{
    size_t end = i;
    while (end < text.size() && IsNameCharacter(text[end])) {
        ++end;
    }
    return end - i;
}

bool At(std::string_view text, size_t i, std::string_view marker)
{
    return text.substr(i, marker.size()) == marker;
}

}  // namespace

std::string RkTextTemplate::KeyNotFoundException::GetDebugText() const
{
    return RkClassName(typeid(*this)) + " ; key : " + key_;
}

void RkTextTemplate::Parse(std::string_view text)
{
    // Starting with an empty literal piece gives AppendLiteral a last piece to add to from the
    // first character.
    Append(std::make_shared<std::string>());
    for (size_t i = 0; i < text.size();) {
        if (!ParseKey(text, i) && !ParseBlock(text, i)) {
            AppendLiteral(text[i++]);
        }
    }
}

bool RkTextTemplate::ParseKey(std::string_view text, size_t& i)
{
    if (!At(text, i, "@@")) {
        return false;
    }
    const size_t length = NameLength(text, i + 2);
    if (length == 0 || !At(text, i + 2 + length, "@@")) {
        return false;
    }
    const std::string name(text.substr(i + 2, length));
    // Repeated occurrences of a name reuse the same text; until it is set, the key renders as
    // itself, for example "@@title@@".
    Text& key = keys_[name];
    if (!key) {
        key = std::make_shared<std::string>("@@" + name + "@@");
    }
    Append(key);
    Append(std::make_shared<std::string>());
    i += 2 + length + 2;
    return true;
}

bool RkTextTemplate::ParseBlock(std::string_view text, size_t& i)
{
    if (!At(text, i, "%%")) {
        return false;
    }
    const size_t length = NameLength(text, i + 2);
    // For "%%row%%{", whose name is 3 long, the body starts 2 + 3 + 3 = 8 bytes after i.
    const size_t bodyStart = i + 2 + length + 3;
    if (length == 0 || !At(text, i + 2 + length, "%%{")) {
        return false;
    }
    const std::string name(text.substr(i + 2, length));
    const std::string endMarker = "}%%" + name + "%%";
    const size_t bodyEnd = text.find(endMarker, bodyStart);
    if (bodyEnd == std::string_view::npos) {
        return false;  // an unterminated start is ordinary text
    }
    auto placeholder = std::make_shared<std::string>();
    Append(placeholder);
    auto block = std::make_shared<InternalDocument>(placeholder);
    // The block's own keys live only in its InternalDocument, so HasKey and SetValue on this
    // document do not see them.
    blocks_[name] = block;
    block->Parse(text.substr(bodyStart, bodyEnd - bodyStart));
    Append(std::make_shared<std::string>());
    i = bodyEnd + endMarker.size();
    return true;
}

void RkTextTemplate::Append(const Text& piece)
{
    pieces_.push_back(piece);
}

void RkTextTemplate::AppendLiteral(char c)
{
    *pieces_.back() += c;
}

bool RkTextTemplate::HasKey(const std::string& name) const
{
    return keys_.contains(name) || blocks_.contains(name);
}

void RkTextTemplate::SetValue(const std::string& key, const std::string& text)
{
    const auto found = keys_.find(key);
    if (found == keys_.end()) {
        // Only keys can be set this way; a block name throws here just as an unknown name does.
        throw KeyNotFoundException(key);
    }
    *found->second = text;
}

RkTextTemplate::InternalDocument& RkTextTemplate::FindBlock(const std::string& name) const
{
    const auto found = blocks_.find(name);
    if (found == blocks_.end()) {
        throw KeyNotFoundException(name);
    }
    return *found->second;
}

void RkTextTemplate::ClearForRepetition()
{
    // Texts are cleared in place while the shared pointers stay, so every occurrence in pieces_ is
    // emptied too.
    for (auto& [name, text] : keys_) {
        text->clear();
    }
    for (auto& [name, block] : blocks_) {
        block->placeholder_->clear();
    }
}

void RkTextTemplate::AddBlockInstance(const std::string& name, const BlockCallback& callback)
{
    InternalDocument& block = FindBlock(name);
    // Each repetition starts from empty keys and empty nested placeholders, so values from an
    // earlier callback do not carry over.
    block.ClearForRepetition();
    if (callback) {
        callback(block);
    }
    *block.placeholder_ += block.Render();
}

std::string RkTextTemplate::Render() const
{
    // The piece sizes are summed first so the result is allocated only once.
    size_t size = 0;
    for (const Text& piece : pieces_) {
        size += piece->size();
    }
    std::string text;
    text.reserve(size);
    for (const Text& piece : pieces_) {
        text += *piece;
    }
    return text;
}
