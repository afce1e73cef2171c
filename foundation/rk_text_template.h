#pragma once
// Text templates with keys ("@@name@@") and repeatable blocks
// ("%%name%%{ ... }%%name%%"). The text is parsed once into shared pieces:
// every occurrence of a key shares one text, so setting a key is one lookup
// however often it occurs; each repetition of a block is filled by a
// callback on a fresh copy of the block and appended in call order.

#include "rk_exception.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RkTextTemplate {
public:
    class Exception : public RkException {};

    class KeyNotFoundException : public Exception {
    public:
        explicit KeyNotFoundException(std::string key) : key_(std::move(key)) {}
        const std::string& GetKey() const { return key_; }
        std::string GetDebugText() const override;

    private:
        std::string key_;
    };

    class InternalDocument;
    using BlockCallback = std::function<void(InternalDocument&)>;

    RkTextTemplate() = default;
    RkTextTemplate(const RkTextTemplate&) = delete;
    RkTextTemplate& operator=(const RkTextTemplate&) = delete;
    virtual ~RkTextTemplate() = default;

    void Parse(std::string_view text);

    // True for a key or a block of this document (not of nested blocks).
    bool HasKey(const std::string& name) const;
    void SetValue(const std::string& key, const std::string& text);
    // Appends one repetition of the block, filled by the callback.
    void AddBlockInstance(const std::string& name, const BlockCallback& callback);
    // Appends one repetition with every key empty when add is true. (Only a
    // real bool picks this one: a lambda would convert to bool too.)
    template <std::same_as<bool> Bool>
    void AddBlockInstance(const std::string& name, Bool add)
    {
        if (add) {
            AddBlockInstance(name, BlockCallback());
        }
    }

    std::string Render() const;

private:
    using Text = std::shared_ptr<std::string>;

    void Append(const Text& piece);
    void AppendLiteral(char c);
    // Parses a key starting at text[i] ("@@name@@"); false when there is none.
    bool ParseKey(std::string_view text, size_t& i);
    // Parses a block starting at text[i]; false when there is none.
    bool ParseBlock(std::string_view text, size_t& i);
    InternalDocument& FindBlock(const std::string& name) const;
    // Empties the keys and the placeholders of directly nested blocks.
    void ClearForRepetition();

    std::unordered_map<std::string, Text> keys_;
    std::unordered_map<std::string, std::shared_ptr<InternalDocument>> blocks_;
    std::vector<Text> pieces_;
};

class RkTextTemplate::InternalDocument : public RkTextTemplate {
public:
    explicit InternalDocument(Text placeholder) : placeholder_(std::move(placeholder)) {}

private:
    friend class RkTextTemplate;
    Text placeholder_;  // the piece of the enclosing document that receives the repetitions
};
