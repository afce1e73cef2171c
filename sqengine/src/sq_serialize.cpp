// Bytecode files: our own format, written and read by this engine only.
#include "sq_vm.h"

namespace sqe {

bool WriteClosure(SQVM* vm, SQClosure*, SQWRITEFUNC, SQUserPointer) {
    vm->Raise("writing bytecode is not supported yet");
    return false;
}

bool ReadClosure(SQVM* vm, SQREADFUNC, SQUserPointer, Value&) {
    vm->Raise("invalid stream");
    return false;
}

}  // namespace sqe
