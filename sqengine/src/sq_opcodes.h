// Instruction set. Registers are frame-relative; "d" is the 32-bit operand.
#pragma once

constexpr int kNoReg = 0xFF;

#define SQ_OPCODES(X)                                                                   \
    X(LINE)        /* d line: debug hook line event */                                \
    X(LOADNULLS)   /* a first, d count */                                             \
    X(LOAD)        /* a = literal[d] */                                               \
    X(LOADINT)     /* a = d */                                                        \
    X(LOADFLOAT)   /* a = float bits d */                                             \
    X(LOADBOOL)    /* a = d != 0 */                                                   \
    X(LOADROOT)    /* a = root table */                                               \
    X(MOVE)        /* a = b */                                                        \
    X(GETOUTER)    /* a = outer[d] */                                                 \
    X(SETOUTER)    /* outer[d] = b; a (or none) = b */                                \
    X(GETK)        /* a = b[literal d] (root fallback when b is this) */             \
    X(GET)         /* a = b[c] (root fallback when b is this) */                      \
    X(SET)         /* b[c] = d; a (or none) = value */                                \
    X(NEWSLOT)     /* b[c] <- d; a (or none) = value */                               \
    X(NEWSLOTA)    /* class member: a flags, b class, c key, d value, d+1 attrs */    \
    X(DELETE)      /* a = delete b[c] */                                              \
    X(ADD) X(SUB) X(MUL) X(DIV) X(MOD) /* a = b op c */                               \
    X(ADDI)        /* a = b + d, or b - d when c is 1 (integer immediate) */          \
    X(ARITHK)      /* a = b op d: c is MUL DIV MOD or a bitwise opcode */             \
    X(ARITHKF)     /* a = b op float bits d: c is ADD SUB MUL DIV */                  \
    X(BAND) X(BOR) X(BXOR) X(SHL) X(SHR) X(USHR)                                     \
    X(BNOT) X(NEG) X(NOT) /* a = op b */                                              \
    X(EQ) X(NE) X(LT) X(LE) X(GT) X(GE) X(CMP3) /* a = b op c */                      \
    X(JMP)         /* ip += d */                                                      \
    X(JZ)          /* if !b: ip += d */                                               \
    X(JNZ)         /* if b: ip += d */                                                \
    X(JNLT) X(JNLE) X(JNGT) X(JNGE) X(JNEQ) X(JNNE) /* if !(b op c): ip += d */       \
    X(AND)         /* if !b: a = b, ip += d */                                        \
    X(OR)          /* if b: a = b, ip += d */                                         \
    X(CALL)        /* a = call b (this at b+1, c args counting this) */               \
    X(TAILCALL)                                                                       \
    X(PREPCALL)    /* a = b[c], a+1 = b */                                            \
    X(PREPCALLK)   /* a = b[literal d], a+1 = b */                                    \
    X(RETURN)      /* return a (kNoReg: null) */                                      \
    X(CLOSURE)     /* a = closure of function d, defaults from b */                   \
    X(NEWTABLE)    /* a = {} sized for d */                                           \
    X(NEWARRAY)    /* a = [] reserving d */                                           \
    X(APPENDARRAY) /* a.append(b) */                                                  \
    X(NEWCLASS)    /* a = class extends b (kNoReg none), attributes c */              \
    X(CLONE) X(TYPEOF) /* a = op b */                                                 \
    X(INSTANCEOF)  /* a = b instanceof c */                                           \
    X(IN)          /* a = b in c */                                                   \
    X(INC)         /* a = ++/-- b[c]; d: delta | 0x100 postfix */                     \
    X(INCL)        /* a = ++/-- local b; d as INC */                                  \
    X(COMPARITH)   /* a = (b[c] op= value); d: value | op << 16 */                    \
    X(GETBASE)     /* a = base class of the running method */                         \
    X(FOREACH)     /* a container, a+1 position, a+2 steps, b key, c value; d exit */ \
    X(POSTFOREACH) /* a container: exit (d) if it is a dead generator */              \
    X(YIELD)       /* yield a (kNoReg: null) */                                       \
    X(RESUME)      /* a = resume b */                                                 \
    X(THROW)       /* throw a */                                                      \
    X(PUSHTRAP)    /* catch at ip + d, error value into a */                          \
    X(POPTRAP)     /* drop d traps */                                                 \
    X(CLOSE)       /* close outers at or above a */                                   \
    X(NEWSLOTSTAT) /* reserved */                                                     \
    X(ADDTO)       /* a = a + (b + c): `local += x + y` as one step */

enum SQOpcode {
#define SQ_OP_ENUM(name) OP_##name,
    SQ_OPCODES(SQ_OP_ENUM)
#undef SQ_OP_ENUM
    OP_COUNT
};

// Flags of NEWSLOTA.
constexpr int kNewSlotAttributes = 0x01;
constexpr int kNewSlotStatic = 0x02;
