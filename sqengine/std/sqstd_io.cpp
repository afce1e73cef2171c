// The io library: the file class, script loading functions and the
// standard streams.
#include "sqstdio.h"

#include "sqstd_stream.h"
#include "sqstd_util.h"

#include <cstdio>
#include <cstring>

using namespace sqstd;

namespace {

// Wraps a C file handle as a Stream. owns_ decides whether Close and the destructor close the
// handle, so borrowed handles such as the standard streams stay open. After Close the handle is
// null and IsValid is false.
class File : public Stream {
public:
    File(SQFILE handle, bool owns) : handle_(handle), owns_(owns) {}
    ~File() override { Close(); }
    // A second call does nothing, because handle_ is already null.
    void Close() {
        if (handle_ && owns_) sqstd_fclose(handle_);
        handle_ = nullptr;
    }
    // The item size is 1, so the return value is a byte count.
    SQInteger Read(void* buffer, SQInteger size) override { return sqstd_fread(buffer, 1, size, handle_); }
    SQInteger Write(const void* buffer, SQInteger size) override {
        return sqstd_fwrite((SQUserPointer)buffer, 1, size, handle_);
    }
    SQInteger Flush() override { return sqstd_fflush(handle_); }
    SQInteger Tell() override { return sqstd_ftell(handle_); }
    // Measures the length by seeking to the end and back, so each call costs two seeks and
    // restores the previous position.
    SQInteger Len() override {
        SQInteger pos = Tell();
        sqstd_fseek(handle_, 0, SQ_SEEK_END);
        SQInteger size = Tell();
        sqstd_fseek(handle_, pos, SQ_SEEK_SET);
        return size;
    }
    SQInteger Seek(SQInteger offset, SQInteger origin) override { return sqstd_fseek(handle_, offset, origin); }
    bool IsValid() override { return handle_ != nullptr; }
    // Compares the position with Len(), so every EOS check also seeks.
    bool EOS() override { return Tell() == Len(); }
    SQFILE Handle() const { return handle_; }

private:
    SQFILE handle_;
    bool owns_;
};

// C fopen modes: r, w or a, then + and b/t in either order. Anything else
// is refused here, since some C libraries abort on an invalid mode.
bool ValidMode(const char* mode) {
    // Example: "rb+" and "r+b" pass, while "rw", "r++" and "wbb" fail on their second or repeated
    // letter.
    if (*mode != 'r' && *mode != 'w' && *mode != 'a') return false;
    bool plus = false, kind = false;
    for (const char* p = mode + 1; *p; p++) {
        if (*p == '+' && !plus)
            plus = true;
        else if ((*p == 'b' || *p == 't') && !kind)
            kind = true;
        else
            return false;
    }
    return true;
}

// Accepts two forms. Two strings (name, mode) open a file that the instance owns. A user pointer
// with an optional bool wraps an existing handle, which is owned only if the bool is true. A bad
// mode and a failed fopen raise the same error.
SQInteger file_constructor(HSQUIRRELVM v) {
    File* f;
    if (sq_gettype(v, 2) == OT_STRING && sq_gettype(v, 3) == OT_STRING) {
        const SQChar* name = StringArg(v, 2);
        const SQChar* mode = StringArg(v, 3);
        SQFILE handle = ValidMode(mode) ? sqstd_fopen(name, mode) : nullptr;
        if (!handle) return sq_throwerror(v, "cannot open file");
        f = new File(handle, true);
    } else if (sq_gettype(v, 2) == OT_USERPOINTER) {
        SQUserPointer handle;
        sq_getuserpointer(v, 2, &handle);
        SQBool owns = SQFalse;
        if (sq_gettype(v, 3) == OT_BOOL) sq_getbool(v, 3, &owns);
        f = new File(handle, owns != 0);
    } else {
        return sq_throwerror(v, "wrong parameter");
    }
    sq_setinstanceup(v, 1, f);
    sq_setreleasehook(v, 1, ReleaseStream);
    return 0;
}

// Releases the handle but keeps the instance. A non-file `this` returns SQ_ERROR.
SQInteger file_close(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, (SQUserPointer)kFileTag))) return SQ_ERROR;
    if (p) ((File*)p)->Close();
    return 0;
}

SQInteger file_typeof(HSQUIRRELVM v) {
    sq_pushstring(v, "file", -1);
    return 1;
}

const SQRegFunction kFileMethods[] = {
    {"constructor", file_constructor, 3, "x"},
    {"close", file_close, 1, "x"},
    {"_typeof", file_typeof, 1, "x"},
    {nullptr, nullptr, 0, nullptr}};

// The optional third argument, after `this` and the file name, chooses whether compile errors are
// printed. When it is absent the choice is false.
bool PrintErrorArg(HSQUIRRELVM v) {
    SQBool b = SQFalse;
    if (sq_gettop(v) > 2) sq_getbool(v, 3, &b);
    return b != 0;
}

// The compiled closure is left on top of the stack and becomes the return value.
SQInteger io_loadfile(HSQUIRRELVM v) {
    if (SQ_FAILED(sqstd_loadfile(v, StringArg(v, 2), PrintErrorArg(v) ? SQTrue : SQFalse))) return SQ_ERROR;
    return 1;
}

SQInteger io_dofile(HSQUIRRELVM v) {
    sq_push(v, 1);  // the script runs with the caller's this
    // retval is SQTrue, so the script's own return value becomes the result of dofile.
    if (SQ_FAILED(sqstd_dofile(v, StringArg(v, 2), SQTrue, PrintErrorArg(v) ? SQTrue : SQFalse))) return SQ_ERROR;
    return 1;
}

SQInteger io_writeclosuretofile(HSQUIRRELVM v) {
    if (sq_gettype(v, 3) != OT_CLOSURE)
        return sq_throwerror(v, "wrong argument type, expected 'function' got 'function'");
    const SQChar* name = StringArg(v, 2);
    // sqstd_writeclosuretofile writes the closure on top of the stack, so slot 3 is copied there
    // first.
    sq_push(v, 3);
    if (SQ_FAILED(sqstd_writeclosuretofile(v, name))) return SQ_ERROR;
    return 1;  // the reference hands the function back
}

const SQRegFunction kIoFuncs[] = {
    {"loadfile", io_loadfile, -2, ".sb"},
    {"dofile", io_dofile, -2, ".sb"},
    {"writeclosuretofile", io_writeclosuretofile, 3, ".sc"},
    {nullptr, nullptr, 0, nullptr}};

// Adds a file instance under `name` to the table just below the key and the instance. The file is
// created with own set to false, so releasing it never closes the C stream.
void AddStdStream(HSQUIRRELVM v, const char* name, FILE* handle) {
    sq_pushstring(v, name, -1);
    sqstd_createfile(v, handle, SQFalse);
    sq_newslot(v, -3, SQFalse);
}

}  // namespace

// The instance is pushed on the stack. own decides whether closing or releasing it closes the
// handle.
SQRESULT sqstd_createfile(HSQUIRRELVM v, SQFILE file, SQBool own) {
    return PushStreamInstance(v, kFileTag, new File(file, own != 0));
}

// When the value is not a file instance, this raises an error and leaves *file untouched.
SQRESULT sqstd_getfile(HSQUIRRELVM v, SQInteger idx, SQFILE* file) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, idx, &p, (SQUserPointer)kFileTag)) || !p)
        return sq_throwerror(v, "not a file");
    *file = ((File*)p)->Handle();
    return SQ_OK;
}

// The class, the functions and the three standard streams all go into the table on top of the
// stack.
SQRESULT sqstd_register_iolib(HSQUIRRELVM v) {
    DeclareStreamClass(v, "file", kFileTag, kFileTag, kFileMethods);
    RegisterFunctions(v, kIoFuncs);
    AddStdStream(v, "stdout", stdout);
    AddStdStream(v, "stdin", stdin);
    AddStdStream(v, "stderr", stderr);
    return SQ_OK;
}
