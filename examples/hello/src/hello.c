#include <stdio.h>
#include <string.h>

#include "hello.h"
#include "version.h"

void greet(const char* name)
{
    printf("Hello, %s! (version %s)\n", name, HELLO_VERSION);
}

/* Greets every line of standard input until an empty line. */
int main(void)
{
    char line[256];
    while (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0') {
            break;
        }
        greet(line);
    }
    return 0;
}
