// The same host built as C++: the public headers must serve both languages.
#include "embedding_host.c"
