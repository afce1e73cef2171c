#ifndef HELLO_H
#define HELLO_H

/* Greets a name on standard output. */
void greet(const char* name);

#endif
