// Streams behind the stream, blob and file classes.
#pragma once
#include "squirrel.h"

#include <vector>

namespace sqstd {

class Stream {
public:
    virtual ~Stream() = default;
    virtual SQInteger Read(void* buffer, SQInteger size) = 0;
    virtual SQInteger Write(const void* buffer, SQInteger size) = 0;
    virtual SQInteger Flush() = 0;
    virtual SQInteger Tell() = 0;
    virtual SQInteger Len() = 0;
    // origin is SQ_SEEK_SET / SQ_SEEK_CUR / SQ_SEEK_END; 0 on success, -1 on failure.
    virtual SQInteger Seek(SQInteger offset, SQInteger origin) = 0;
    virtual bool IsValid() = 0;
    virtual bool EOS() = 0;
};

class Blob : public Stream {
public:
    explicit Blob(SQInteger size) : data_(size, 0), len_(size) {}
    SQInteger Read(void* buffer, SQInteger size) override;
    SQInteger Write(const void* buffer, SQInteger size) override;
    SQInteger Flush() override { return 0; }
    SQInteger Tell() override { return pos_; }
    SQInteger Len() override { return len_; }
    SQInteger Seek(SQInteger offset, SQInteger origin) override;
    bool IsValid() override { return true; }
    bool EOS() override { return pos_ == len_; }
    // Reallocates the buffer; only ever shortens the data.
    void Resize(SQInteger size);
    unsigned char* Data() { return data_.data(); }

private:
    std::vector<unsigned char> data_;
    SQInteger len_;
    SQInteger pos_ = 0;
};

// Type tags of the classes; blob and file derive from stream.
extern const char kStreamTag[];
extern const char kBlobTag[];
extern const char kFileTag[];

// Declares the stream class (once) and leaves it on the stack.
void PushStreamClass(HSQUIRRELVM v);
// Makes a class deriving from stream registered under `name` in the table
// at -1; `funcs` are its members. Leaves the stack as it was.
void DeclareStreamClass(HSQUIRRELVM v, const char* name, const char* registrykey, const void* tag,
                        const SQRegFunction* funcs);
// Pushes a new instance of the class stored under `registrykey`, without
// calling its constructor, owning `s`.
SQRESULT PushStreamInstance(HSQUIRRELVM v, const char* registrykey, Stream* s);
SQInteger ReleaseStream(SQUserPointer p, SQInteger size);

}  // namespace sqstd
