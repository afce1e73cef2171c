// Single-pass compiler: recursive descent straight to register bytecode.
// Expression results live on a stack of target registers; locals are
// referenced in place, temporaries are allocated above the named locals.
#include "sq_lexer.h"
#include "sq_opcodes.h"
#include "sq_vm.h"

#include <memory>
#include <unordered_map>

namespace {

// Each register index must fit the 8-bit operand fields that Emit writes, so AllocStackPos refuses
// to allocate past this count.
constexpr SQInteger kMaxRegisters = 255;
// Depth raises an error once nested statements, expressions and function bodies go deeper than
// this, which bounds the recursion of the descent parser.
constexpr int kMaxNesting = 200;

// One register slot of the function being compiled: a named local, or an unnamed temporary
// allocated above the named locals.
struct LocalVar {
    Value name;  // null for temporaries
    // Index into FuncState::localinfos once the local is listed for debuggers; -1 for hidden
    // locals and temporaries, so PopLocals has no end position to record.
    SQInteger infoindex = -1;
    // Set by GetOuter when a nested function refers to this slot; leaving the scope then needs
    // OP_CLOSE.
    bool captured = false;
};

// One open loop or switch: where break and continue jumps go, and what they must undo on the way
// there.
struct LoopInfo {
    bool isswitch;
    // Number of open try traps at the loop's start; a break or continue pops only the traps opened
    // since then.
    SQInteger ntraps;
    // vlocals size at the loop's start; locals at or above it are the ones a break or continue
    // leaves.
    SQInteger localbase;
    // Positions of OP_JMP instructions whose targets are only known when EndLoop patches them.
    std::vector<SQInteger> breaks;
    std::vector<SQInteger> continues;
};

// Per-function compile state. A nested function gets its own FuncState linked through `parent`,
// which GetOuter walks to resolve captured variables.
struct FuncState {
    FuncState* parent = nullptr;
    SQSharedState* ss;
    std::vector<SQInstruction> code;
    std::vector<Value> literals;
    // Maps a literal's type byte plus its payload bytes to its index in `literals`, so each
    // distinct constant is stored once.
    std::unordered_map<std::string, SQInteger> literalindex;
    std::vector<Value> functions;
    std::vector<SQOuterVarInfo> outers;
    std::vector<LocalVar> vlocals;
    std::vector<SQLocalVarInfo> localinfos;
    std::vector<SQLineInfo> lineinfos;
    // The expression stack: the register that holds each pending operand's value. A register may
    // be a named local, which is then read in place.
    std::vector<SQInteger> targets;
    std::vector<Value> parameters;
    std::vector<LoopInfo> loops;
    // Highest vlocals size ever reached; Build reserves one slot more than this.
    SQInteger stacksize = 0;
    SQInteger ntraps = 0;
    // Last line recorded by AddLineInfo, so consecutive statements on the same line add no entry.
    SQInteger lastline = -1;
    // The largest position any PatchJump has pointed at. Peepholes must not rewrite the previous
    // instruction when a jump lands right after it.
    SQInteger lastjumptarget = -1;
    SQInteger ndefaults = 0;
    SQInteger nmembercaches = 0;
    SQInteger firstline = 0;
    bool varparams = false;
    bool generator = false;
    Value name;
    Value sourcename;

    explicit FuncState(SQSharedState* s) : ss(s) {}

    SQInteger Pos() const { return (SQInteger)code.size(); }
    // Operands a, b and c are truncated to 8 bits and d to 32 bits; callers keep register indexes
    // below kMaxRegisters. Returns the new instruction's position, which jumps later pass to
    // PatchJump.
    SQInteger Emit(int op, SQInteger a = 0, SQInteger b = 0, SQInteger c = 0, SQInteger d = 0) {
        SQInstruction i;
        i.op = (uint8_t)op;
        i.a = (uint8_t)a;
        i.b = (uint8_t)b;
        i.c = (uint8_t)c;
        i.d = (int32_t)d;
        code.push_back(i);
        return Pos() - 1;
    }
    void AddLineInfo(SQInteger line) {
        if (line == lastline) return;
        // When no instruction has been emitted since the last entry, that entry is overwritten
        // instead of adding a second entry for the same position.
        if (!lineinfos.empty() && lineinfos.back().op == Pos())
            lineinfos.back().line = line;
        else
            lineinfos.push_back(SQLineInfo{line, Pos()});
        lastline = line;
    }
    // The instruction at `at` jumps to `to`.
    void PatchJump(SQInteger at, SQInteger to) {
        // The offset is relative to the instruction after the jump: a jump at 10 to 15 stores d =
        // 4, and a jump at 20 back to 12 stores d = -9.
        code[at].d = (int32_t)(to - (at + 1));
        // Only forward-most targets are remembered; IsJumpTarget compares against this single
        // value.
        if (to > lastjumptarget) lastjumptarget = to;
    }
    bool IsJumpTarget(SQInteger pos) const { return lastjumptarget == pos; }
    // The last instruction when a peephole may rewrite it: nothing jumps
    // to the current position.
    SQInstruction* Rewritable() {
        // Rewriting the previous instruction while a jump lands at the current position would
        // change what the code that jumps here finds in the registers.
        if (code.empty() || IsJumpTarget(Pos())) return nullptr;
        return &code.back();
    }
    // The last instruction when it loads string literal into `reg`.
    bool LoadsStringInto(SQInteger reg) {
        SQInstruction* last = Rewritable();
        // The literal must be a string and the register a temporary, so dropping the load cannot
        // lose a value that a named local needs.
        return last && last->op == OP_LOAD && last->a == reg && IsTemp(reg) &&
               literals[last->d]._type == OT_STRING;
    }

    SQInteger Literal(const Value& v) {
        // The key starts with the type byte, so integer 1 and float 1.0 stay separate literals
        // even if their bytes agree. Strings are keyed by their characters, other values by the
        // raw bytes of the value union.
        std::string key;
        key.push_back((char)(v._type & 0xFF));
        if (v._type == OT_STRING)
            key.append(v.Str()->data, v.Str()->len);
        else
            key.append((const char*)&v._unVal, sizeof(v._unVal));
        auto it = literalindex.find(key);
        if (it != literalindex.end()) return it->second;
        SQInteger idx = (SQInteger)literals.size();
        literals.push_back(v);
        literalindex.emplace(std::move(key), idx);
        return idx;
    }

    // A cache for the member an instruction looks up by name; past the
    // operand's range the lookups go uncached.
    SQInteger NewMemberCache() { return nmembercaches < kNoMemberCache ? nmembercaches++ : kNoMemberCache; }

    SQInteger AllocStackPos() {
        // A fresh slot is always unnamed; PushHiddenLocal names it afterwards when it is to be a
        // local.
        vlocals.push_back(LocalVar{});
        SQInteger n = (SQInteger)vlocals.size();
        if (n > kMaxRegisters) throw SQCompileError{"internal compiler error: too many locals"};
        if (n > stacksize) stacksize = n;
        return n - 1;
    }
    // With no argument a fresh temporary is allocated; passing a register (a local's slot or
    // register 0) pushes it without allocating.
    SQInteger PushTarget(SQInteger n = -1) {
        if (n < 0) n = AllocStackPos();
        targets.push_back(n);
        return n;
    }
    SQInteger PopTarget() {
        if (targets.empty()) throw SQCompileError{"internal compiler error: expression stack"};
        SQInteger n = targets.back();
        targets.pop_back();
        // Frees the slot only when it is the topmost and unnamed, so popping a named local's
        // register or an older temporary leaves vlocals unchanged.
        if (n == (SQInteger)vlocals.size() - 1 && vlocals.back().name.IsNull() && n >= 0) vlocals.pop_back();
        return n;
    }
    SQInteger TopTarget() const {
        if (targets.empty()) throw SQCompileError{"internal compiler error: expression stack"};
        return targets.back();
    }
    bool IsLocal(SQInteger reg) const {
        // Registers at or above vlocals.size() are freed temporaries and count as not local.
        return reg < (SQInteger)vlocals.size() && !vlocals[reg].name.IsNull();
    }
    bool IsTemp(SQInteger reg) const { return !IsLocal(reg); }
    SQInteger PushLocal(const Value& n) {
        SQInteger pos = PushHiddenLocal(n);
        // The local is listed from the current position onward, so its initializer code lies
        // before its listed range.
        ShowLocal(pos);
        return pos;
    }
    // A local the compiler keeps for itself: debuggers do not list it.
    SQInteger PushHiddenLocal(const Value& n) {
        SQInteger pos = AllocStackPos();
        vlocals[pos].name = n;
        return pos;
    }
    // Lists the local from here on, as declared at this point.
    void ShowLocal(SQInteger pos) {
        // endop stays -1 until PopLocals or Build fills it in.
        vlocals[pos].infoindex = (SQInteger)localinfos.size();
        localinfos.push_back(SQLocalVarInfo{vlocals[pos].name, Pos(), -1, pos});
    }
    SQInteger GetLocal(const SQString* n) const {
        // Searches from the top so an inner declaration shadows an outer one with the same name.
        // Names are compared as string pointers, which relies on the shared state handing out one
        // object per string content.
        for (SQInteger i = (SQInteger)vlocals.size() - 1; i >= 0; i--)
            if (vlocals[i].name._type == OT_STRING && vlocals[i].name.Str() == n) return i;
        return -1;
    }
    // Resolves a name captured from enclosing functions: first among this function's outers, then
    // among the parent's locals (marking them captured), then recursively in the parent's outers.
    // For three nested functions where the middle one never names x, the inner lookup adds an
    // outer to the middle one, then one to the inner one that refers to the middle one's outer by
    // index.
    SQInteger GetOuter(SQString* n) {
        for (SQInteger i = 0; i < (SQInteger)outers.size(); i++)
            if (outers[i].name.Str() == n) return i;
        if (!parent) return -1;
        SQInteger pos = parent->GetLocal(n);
        if (pos >= 0) {
            parent->vlocals[pos].captured = true;
            // The true flag marks that pos is a register in the parent's frame; the entry below
            // records an index into the parent's outers instead.
            outers.push_back(SQOuterVarInfo{Value(n), pos, true});
            return (SQInteger)outers.size() - 1;
        }
        pos = parent->GetOuter(n);
        if (pos >= 0) {
            outers.push_back(SQOuterVarInfo{Value(n), pos, false});
            return (SQInteger)outers.size() - 1;
        }
        return -1;
    }
    // Removes locals above `base`, ending their visibility; true when one of
    // them was captured by a closure (its outer must be closed).
    bool PopLocals(SQInteger base) {
        bool captured = false;
        while ((SQInteger)vlocals.size() > base) {
            LocalVar& lv = vlocals.back();
            // Leaving a scope ends the debugger's view of each listed local at the current
            // position.
            if (lv.infoindex >= 0) localinfos[lv.infoindex].endop = Pos();
            captured = captured || lv.captured;
            vlocals.pop_back();
        }
        return captured;
    }
    bool AnyCaptured(SQInteger base) const {
        // Unlike PopLocals this leaves vlocals unchanged, since break and continue jump out of the
        // scope while compilation continues inside it.
        for (SQInteger i = base; i < (SQInteger)vlocals.size(); i++)
            if (vlocals[i].captured) return true;
        return false;
    }
    // Called between statements, where no operand is pending; drops the target stack and every
    // trailing temporary, leaving the named locals.
    void TrimTemps() {
        targets.clear();
        while (!vlocals.empty() && vlocals.back().name.IsNull()) vlocals.pop_back();
    }

    SQFunctionProto* Build() {
        SQFunctionProto* p = new SQFunctionProto();
        p->code = std::move(code);
        p->literals = std::move(literals);
        // Each cache index handed out by NewMemberCache owns kMemberCacheWays consecutive entries.
        p->membercaches.resize(nmembercaches * kMemberCacheWays);
        p->functions = std::move(functions);
        p->outervalues = std::move(outers);
        for (auto& li : localinfos)
            if (li.endop < 0) li.endop = (SQInteger)p->code.size();
        p->localvars = std::move(localinfos);
        p->lineinfos = std::move(lineinfos);
        p->parameters = std::move(parameters);
        p->ndefaultparams = ndefaults;
        // One slot more than the most registers ever in use at once.
        p->stacksize = stacksize + 1;
        p->varparams = varparams;
        p->generator = generator;
        p->nparams = (SQInteger)p->parameters.size();
        // Only functions with a fixed parameter list that are not generators get a direct argument
        // count; others get -1.
        p->directnargs = !varparams && !generator ? p->nparams : -1;
        p->name = name;
        p->sourcename = sourcename;
        p->firstline = firstline;
        return p;
    }
};

// What the current operand is: a plain value (EXPR), an object and key pair not yet fetched
// (OBJECT), the base object (BASE), a local register (LOCAL) or an outer index (OUTER).
enum ExpKind { EXPR, OBJECT, BASE, LOCAL, OUTER };

struct ExpState {
    ExpKind kind = EXPR;
    // Register for LOCAL and BASE, outer index for OUTER.
    SQInteger pos = -1;
    // Set where the operand is to be written, deleted or incremented, so a trailing member access
    // leaves (object, key) on the stack instead of fetching.
    bool donotget = false;
};

class Compiler {
public:
    Compiler(SQVM* vm, SQLEXREADFUNC rd, SQUserPointer up, const char* sourcename)
        : ss_(vm->shared()), lex_(rd, up), sourcename_(vm->shared()->Str(sourcename)) {}

    // Top-level code is compiled as a variadic function whose parameters are `this` in register 0
    // and `vargv` in register 1.
    SQFunctionProto* CompileMain() {
        FuncState main(ss_);
        fs_ = &main;
        main.name = Value(ss_->Str("main"));
        main.sourcename = sourcename_;
        main.PushLocal(Value(ss_->Str("this")));
        main.parameters.push_back(Value(ss_->Str("this")));
        main.PushLocal(Value(ss_->Str("vargv")));
        main.parameters.push_back(Value(ss_->Str("vargv")));
        main.varparams = true;
        main.firstline = 1;
        Lex();
        // The lexer returns 0 at end of input, which ends the loop.
        while (token_ > 0) {
            Statement();
            // Statements ending with '}' or ';' need no terminator; any other statement must be
            // followed by ';', a newline, '}' or the end.
            if (lex_.prevtoken != '}' && lex_.prevtoken != ';') OptionalSemicolon();
        }
        main.Emit(OP_RETURN, kNoReg);
        return main.Build();
    }

    SQInteger Line() const { return lex_.currentline; }
    SQInteger Column() const { return lex_.currentcolumn; }

private:
    // Scoped nesting counter: construction raises the depth and errors past kMaxNesting,
    // destruction lowers it again, also when an error unwinds the stack.
    struct Depth {
        explicit Depth(Compiler* c) : c_(c) {
            if (++c_->depth_ > kMaxNesting) c_->Error("nesting too deep");
        }
        ~Depth() { c_->depth_--; }
        Compiler* c_;
    };

    [[noreturn]] void Error(const std::string& m) { throw SQCompileError{m}; }
    void Lex() { token_ = lex_.Lex(); }

    Value ExpectIdentifierOrString(SQInteger tok) {
        Expect(tok);
        return Value(ss_->Str(lastsvalue_.data(), (SQInteger)lastsvalue_.size()));
    }
    // Consumes `tok`; for identifiers and strings the text is kept in lastsvalue_.
    void Expect(SQInteger tok) {
        if (token_ != tok) {
            // The `constructor` keyword is accepted wherever an identifier is expected, and then
            // reads as the text "constructor".
            if (token_ == TK_CONSTRUCTOR && tok == TK_IDENTIFIER) {
                // 'constructor' is accepted where a name is expected
            } else if (tok > 255) {
                const char* name;
                switch (tok) {
                case TK_IDENTIFIER: name = "IDENTIFIER"; break;
                case TK_STRING_LITERAL: name = "STRING_LITERAL"; break;
                case TK_INTEGER: name = "INTEGER"; break;
                case TK_FLOAT: name = "FLOAT"; break;
                default: name = SQLexer::TokenText(tok);
                }
                Error(std::string("expected '") + name + "'");
            } else {
                Error(std::string("expected '") + (char)tok + "'");
            }
        }
        if (tok == TK_IDENTIFIER && token_ == TK_CONSTRUCTOR)
            lastsvalue_ = "constructor";
        else if (tok == TK_IDENTIFIER || tok == TK_STRING_LITERAL)
            lastsvalue_ = lex_.svalue;
        Lex();
    }
    Value ExpectName() { return ExpectIdentifierOrString(TK_IDENTIFIER); }
    Value StringValue(const std::string& s) { return Value(ss_->Str(s.data(), (SQInteger)s.size())); }

    bool IsEndOfStatement() const {
        // A newline before the current token counts as a terminator, as do end of input (token 0),
        // '}' and ';'.
        return lex_.prevtoken == '\n' || token_ == 0 || token_ == '}' || token_ == ';';
    }
    void OptionalSemicolon() {
        if (token_ == ';') {
            Lex();
            return;
        }
        if (!IsEndOfStatement()) Error("end of statement expected (; or lf)");
    }

    // ------------------------------------------------------------ statements

    void Statements() {
        // Also stops at `case` and `default`, so switch bodies reuse this loop for the statements
        // of each case.
        while (token_ != '}' && token_ != TK_DEFAULT && token_ != TK_CASE) {
            Statement();
            if (lex_.prevtoken != '}' && lex_.prevtoken != ';') OptionalSemicolon();
        }
    }

    void BeginScope(SQInteger& base) { base = (SQInteger)fs_->vlocals.size(); }
    void EndScope(SQInteger base) {
        fs_->TrimTemps();
        // OP_CLOSE is emitted only when a local leaving the scope was captured; its operand is the
        // scope's first register.
        SQInteger closebase = base;
        if (fs_->PopLocals(base)) fs_->Emit(OP_CLOSE, closebase);
    }

    void Statement() {
        Depth depth(this);
        // Drops leftovers of the previous statement so its temporaries do not keep registers.
        fs_->TrimTemps();
        fs_->AddLineInfo(lex_.currentline);
        // With debug info on, every statement starts with an OP_LINE carrying its line number.
        if (ss_->debuginfo) fs_->Emit(OP_LINE, 0, 0, 0, lex_.currentline);
        switch (token_) {
        case ';': Lex(); break;
        case TK_IF: IfStatement(); break;
        case TK_WHILE: WhileStatement(); break;
        case TK_DO: DoWhileStatement(); break;
        case TK_FOR: ForStatement(); break;
        case TK_FOREACH: ForEachStatement(); break;
        case TK_SWITCH: SwitchStatement(); break;
        case TK_LOCAL: LocalDeclStatement(); break;
        case TK_RETURN:
        case TK_YIELD: ReturnOrYield(); break;
        case TK_BREAK: BreakContinue(true); break;
        case TK_CONTINUE: BreakContinue(false); break;
        case TK_FUNCTION: FunctionStatement(); break;
        case TK_CLASS: ClassStatement(); break;
        case TK_ENUM: EnumStatement(); break;
        case '{': {
            SQInteger base;
            BeginScope(base);
            Lex();
            Statements();
            Expect('}');
            EndScope(base);
            break;
        }
        case TK_TRY: TryCatch(); break;
        case TK_THROW:
            Lex();
            CommaExpr();
            fs_->Emit(OP_THROW, fs_->PopTarget());
            break;
        case TK_CONST: ConstStatement(); break;
        default:
            CommaExpr();
            // An expression statement's value is discarded.
            fs_->PopTarget();
            break;
        }
        fs_->TrimTemps();
    }

    void BranchBody() {
        Statement();
        if (lex_.prevtoken != '}' && lex_.prevtoken != ';') OptionalSemicolon();
    }

    void IfStatement() {
        Lex();
        Expect('(');
        CommaExpr();
        Expect(')');
        // Layout: condition, jump-if-false, then-branch, jump to end, else-branch. Without else
        // the false jump goes straight past the then-branch.
        SQInteger jz = EmitJumpIfFalse(fs_->PopTarget());
        SQInteger base;
        BeginScope(base);
        BranchBody();
        EndScope(base);
        if (token_ == TK_ELSE) {
            SQInteger jend = fs_->Emit(OP_JMP);
            // The false jump lands after the then-branch's closing jump, that is at the first
            // instruction of the else-branch.
            fs_->PatchJump(jz, fs_->Pos());
            Lex();
            BeginScope(base);
            BranchBody();
            EndScope(base);
            fs_->PatchJump(jend, fs_->Pos());
        } else {
            fs_->PatchJump(jz, fs_->Pos());
        }
    }

    void BeginLoop(bool isswitch) {
        fs_->loops.push_back(LoopInfo{isswitch, fs_->ntraps, (SQInteger)fs_->vlocals.size(), {}, {}});
    }
    void EndLoop(SQInteger breakto, SQInteger continueto) {
        // Moved out before patching, so patching does not touch the entry that is popped.
        LoopInfo li = std::move(fs_->loops.back());
        fs_->loops.pop_back();
        for (SQInteger b : li.breaks) fs_->PatchJump(b, breakto);
        for (SQInteger c : li.continues) fs_->PatchJump(c, continueto);
    }

    void WhileStatement() {
        // The loop's back jump and `continue` both return here to test the condition again.
        SQInteger start = fs_->Pos();
        Lex();
        Expect('(');
        CommaExpr();
        Expect(')');
        SQInteger jz = EmitJumpIfFalse(fs_->PopTarget());
        BeginLoop(false);
        SQInteger base;
        BeginScope(base);
        Statement();
        EndScope(base);
        SQInteger back = fs_->Emit(OP_JMP);
        // Order matters: the exit is patched after the back jump is emitted, so `break` and a
        // false condition land past the back jump.
        fs_->PatchJump(back, start);
        fs_->PatchJump(jz, fs_->Pos());
        EndLoop(fs_->Pos(), start);
    }

    void DoWhileStatement() {
        Lex();
        SQInteger start = fs_->Pos();
        BeginLoop(false);
        SQInteger base;
        BeginScope(base);
        Statement();
        EndScope(base);
        Expect(TK_WHILE);
        // `continue` jumps to the condition, not to the body's start.
        SQInteger cont = fs_->Pos();
        Expect('(');
        CommaExpr();
        Expect(')');
        // OP_JNZ goes back to the body's start while the condition holds; a false condition falls
        // through to the exit.
        SQInteger j = fs_->Emit(OP_JNZ, 0, fs_->PopTarget());
        fs_->PatchJump(j, start);
        EndLoop(fs_->Pos(), cont);
    }

    void ForStatement() {
        Lex();
        SQInteger base;
        // The outer scope holds the variables declared in the initializer, so they stay visible
        // through the condition, the increment and the body.
        BeginScope(base);
        Expect('(');
        if (token_ == TK_LOCAL)
            LocalDeclStatement();
        else if (token_ != ';') {
            CommaExpr();
            fs_->PopTarget();
        }
        Expect(';');
        // Each clause drops its temporaries, so the next clause starts with clean registers.
        fs_->TrimTemps();
        SQInteger start = fs_->Pos();
        SQInteger jz = -1;
        if (token_ != ';') {
            CommaExpr();
            jz = EmitJumpIfFalse(fs_->PopTarget());
        }
        Expect(';');
        fs_->TrimTemps();
        SQInteger expstart = fs_->Pos();
        if (token_ != ')') {
            CommaExpr();
            fs_->PopTarget();
        }
        Expect(')');
        fs_->TrimTemps();
        // The increment is compiled first but must run after the body: its instructions are cut
        // out here and appended after the body. For `for (i = 0; i < n; i++) s += i` the code is:
        // i = 0, test, body, i++, jump back to test.
        std::vector<SQInstruction> increment(fs_->code.begin() + expstart, fs_->code.end());
        fs_->code.resize(expstart);
        // A jump recorded inside the cut-out code no longer lands at the current position.
        if (fs_->lastjumptarget > expstart) fs_->lastjumptarget = -1;
        BeginLoop(false);
        SQInteger bodybase;
        BeginScope(bodybase);
        Statement();
        EndScope(bodybase);
        // `continue` lands on the increment, not on the test.
        SQInteger cont = fs_->Pos();
        for (const auto& i : increment) fs_->code.push_back(i);
        SQInteger back = fs_->Emit(OP_JMP);
        fs_->PatchJump(back, start);
        if (jz >= 0) fs_->PatchJump(jz, fs_->Pos());
        EndLoop(fs_->Pos(), cont);
        EndScope(base);
    }

    void ForEachStatement() {
        Lex();
        Expect('(');
        Value valname = ExpectName();
        Value idxname;
        if (token_ == ',') {
            // With two names the first is the key and the second the value; with one name the key
            // goes to a hidden local named "@INDEX@".
            idxname = valname;
            Lex();
            valname = ExpectName();
        } else {
            idxname = Value(ss_->Str("@INDEX@"));
        }
        Expect(TK_IN);
        SQInteger base;
        BeginScope(base);
        Expression();
        Expect(')');
        // debuggers see where the walk stands only when it walks a local
        bool showiterator = fs_->IsLocal(fs_->TopTarget());
        // The container is copied into a register the loop owns, so the walk keeps its own
        // reference even when the walked variable is reassigned in the body.
        MoveIfLocal();
        SQInteger container = fs_->PopTarget();
        // Register layout: container, iterator, steps, key, value, in consecutive slots, which
        // OP_FOREACH addresses through creg, key and val.
        SQInteger creg = fs_->PushHiddenLocal(Value(ss_->Str("@CONTAINER@")));
        if (creg != container) fs_->Emit(OP_MOVE, creg, container);
        SQInteger itr = fs_->PushHiddenLocal(Value(ss_->Str("@ITERATOR@")));
        fs_->PushHiddenLocal(Value(ss_->Str("@STEPS@")));
        // One LOADNULLS clears both the iterator and the steps register.
        fs_->Emit(OP_LOADNULLS, itr, 0, 0, 2);
        SQInteger key = fs_->PushLocal(idxname);
        SQInteger val = fs_->PushLocal(valname);
        fs_->Emit(OP_LOADNULLS, key, 0, 0, 2);
        if (showiterator) fs_->ShowLocal(itr);
        // Key and value are listed from after their nulling, so debuggers never see them before
        // initialization.
        for (SQInteger i = key; i <= val; i++) fs_->localinfos[fs_->vlocals[i].infoindex].startop = fs_->Pos();
        SQInteger start = fs_->Pos();
        // OP_FOREACH's jump leaves the loop; the back jump and `continue` return to it for the
        // next step.
        SQInteger jexit = fs_->Emit(OP_FOREACH, creg, key, val);
        SQInteger jpost = fs_->Emit(OP_POSTFOREACH, creg);
        BeginLoop(false);
        SQInteger bodybase;
        BeginScope(bodybase);
        Statement();
        EndScope(bodybase);
        SQInteger back = fs_->Emit(OP_JMP);
        fs_->PatchJump(back, start);
        fs_->PatchJump(jexit, fs_->Pos());
        // Both jumps land at the loop's exit, after the back jump.
        fs_->PatchJump(jpost, fs_->Pos());
        EndLoop(fs_->Pos(), start);
        EndScope(base);
    }

    void SwitchStatement() {
        Lex();
        Expect('(');
        SQInteger outer;
        BeginScope(outer);
        CommaExpr();
        Expect(')');
        Expect('{');
        SQInteger value = fs_->PopTarget();
        // The tested value lives in a hidden local so each case can compare against it while the
        // case bodies compute other values.
        SQInteger expr = fs_->PushHiddenLocal(Value(ss_->Str("@SWITCH@")));
        if (expr != value) fs_->Emit(OP_MOVE, expr, value);
        bool first = true;
        SQInteger tonextcond = -1;
        BeginLoop(true);
        while (token_ == TK_CASE) {
            SQInteger skipcond = -1;
            // From the second case on, the previous body ends in a jump over this case's test (so
            // bodies fall through), and the previous test's false jump lands here.
            if (!first) {
                skipcond = fs_->Emit(OP_JMP);
                fs_->PatchJump(tonextcond, fs_->Pos());
            }
            Lex();
            Expression();
            Expect(':');
            SQInteger trg = fs_->PopTarget();
            SQInteger tmp = fs_->PushTarget();
            // OP_EQ compares into a fresh temporary, which EmitJumpIfFalse usually fuses into a
            // single OP_JNEQ.
            fs_->Emit(OP_EQ, tmp, trg, expr);
            tonextcond = EmitJumpIfFalse(fs_->PopTarget());
            if (skipcond >= 0) fs_->PatchJump(skipcond, fs_->Pos());
            SQInteger base;
            BeginScope(base);
            Statements();
            EndScope(base);
            first = false;
        }
        // The last case's false jump lands at `default`, or past the switch when there is none.
        if (tonextcond >= 0) fs_->PatchJump(tonextcond, fs_->Pos());
        if (token_ == TK_DEFAULT) {
            Lex();
            Expect(':');
            SQInteger base;
            BeginScope(base);
            Statements();
            EndScope(base);
        }
        Expect('}');
        // -1 is never used as a target, because `continue` skips switch entries in BreakContinue.
        EndLoop(fs_->Pos(), -1);
        EndScope(outer);
    }

    void LocalDeclStatement() {
        Lex();
        if (token_ == TK_FUNCTION) {
            Lex();
            Value name = ExpectName();
            Expect('(');
            CreateFunction(name, false);
            // The closure's register is freed and then reused as the new local's slot. The name is
            // declared only after the body is compiled, so inside the body it is not among the
            // enclosing locals.
            fs_->PopTarget();
            fs_->PushLocal(name);
            return;
        }
        for (;;) {
            Value name = ExpectName();
            if (token_ == '=') {
                Lex();
                Expression();
                SQInteger src = fs_->PopTarget();
                // Popping and pushing the target usually gives back the same register, so `local x
                // = 5` loads 5 straight into x's slot without a move.
                SQInteger dst = fs_->PushTarget();
                if (src != dst) fs_->Emit(OP_MOVE, dst, src);
            } else {
                fs_->Emit(OP_LOADNULLS, fs_->PushTarget(), 0, 0, 1);
            }
            // Freeing the temporary and naming the slot turns the register that now holds the
            // value into the local.
            fs_->PopTarget();
            fs_->PushLocal(name);
            if (token_ == ',')
                Lex();
            else
                break;
        }
    }

    void ReturnOrYield() {
        bool isyield = token_ == TK_YIELD;
        Lex();
        if (isyield) fs_->generator = true;
        // A bare `yield` or `return` passes kNoReg.
        if (isyield && !IsEndOfStatement()) {
            CommaExpr();
            fs_->Emit(OP_YIELD, fs_->PopTarget());
        } else if (!IsEndOfStatement()) {
            ReturnValueOf([this] { CommaExpr(); });
        } else {
            fs_->Emit(isyield ? OP_YIELD : OP_RETURN, kNoReg);
        }
    }

    // Returns the value of the expression `parse` compiles; when that value
    // comes straight from a call, the call becomes a tail call.
    template <typename Parse>
    void ReturnValueOf(Parse parse) {
        SQInteger start = fs_->Pos();
        parse();
        SQInteger reg = fs_->PopTarget();
        SQInteger callpos = fs_->Pos() - 1;
        // A call becomes a tail call only when it is the last instruction, writes the returned
        // register, no try trap is open (the handler would be lost), no jump lands at the return
        // (such as from a ?: branch) and the function is not a generator.
        if (callpos >= start && fs_->code[callpos].op == OP_CALL && fs_->code[callpos].a == reg &&
            fs_->ntraps == 0 && !fs_->IsJumpTarget(fs_->Pos()) && !fs_->generator) {
            fs_->code[callpos].op = OP_TAILCALL;
        }
        fs_->Emit(OP_RETURN, reg);
    }

    void BreakContinue(bool isbreak) {
        SQInteger idx = (SQInteger)fs_->loops.size() - 1;
        // `continue` skips switch entries and applies to the nearest enclosing loop; `break`
        // applies to the innermost entry, switch included.
        if (!isbreak)
            while (idx >= 0 && fs_->loops[idx].isswitch) idx--;
        if (idx < 0) Error(isbreak ? "'break' has to be in a loop block" : "'continue' has to be in a loop block");
        LoopInfo& li = fs_->loops[idx];
        // Pops the try traps opened since the loop began, and closes locals above the loop's base
        // if any was captured, before jumping out.
        if (fs_->ntraps > li.ntraps) fs_->Emit(OP_POPTRAP, 0, 0, 0, fs_->ntraps - li.ntraps);
        if (fs_->AnyCaptured(li.localbase)) fs_->Emit(OP_CLOSE, li.localbase);
        SQInteger j = fs_->Emit(OP_JMP);
        (isbreak ? li.breaks : li.continues).push_back(j);
        Lex();
    }

    void FunctionStatement() {
        Lex();
        Value id = ExpectName();
        // Register 0 (`this`) is the object the name goes into. For `function a::b::c()` the code
        // fetches this.a, then .b, and finally creates slot c on that object.
        fs_->PushTarget(0);
        fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(id));
        if (token_ == TK_DOUBLE_COLON) EmitGet();
        while (token_ == TK_DOUBLE_COLON) {
            Lex();
            id = ExpectName();
            fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(id));
            if (token_ == TK_DOUBLE_COLON) EmitGet();
        }
        Expect('(');
        CreateFunction(id, false);
        // The stack holds object, key and closure, which OP_NEWSLOT takes in that order.
        EmitDerefOp(OP_NEWSLOT);
        fs_->PopTarget();
    }

    void ClassStatement() {
        Lex();
        ExpState saved = es_;
        es_.kind = EXPR;
        // donotget keeps the last member of the name unfetched, so `class a.b {}` leaves (a, "b")
        // on the stack for OP_NEWSLOT.
        es_.donotget = true;
        PrefixedExpr();
        if (es_.kind == EXPR || es_.kind == BASE)
            Error("invalid class name");
        else if (es_.kind == OBJECT) {
            ClassExp();
            EmitDerefOp(OP_NEWSLOT);
            fs_->PopTarget();
        } else {
            Error("cannot create a class in a local with the syntax(class <local>)");
        }
        es_ = saved;
    }

    Value ExpectScalar() {
        Value v;
        switch (token_) {
        case TK_INTEGER: v = Value(lex_.nvalue); break;
        case TK_FLOAT: v = Value(lex_.fvalue); break;
        case TK_STRING_LITERAL: v = StringValue(lex_.svalue); break;
        case TK_TRUE: v = Value::Bool(true); break;
        case TK_FALSE: v = Value::Bool(false); break;
        case '-':
            Lex();
            if (token_ == TK_INTEGER)
                v = Value((SQInteger)(0u - (unsigned)lex_.nvalue));
            else if (token_ == TK_FLOAT)
                v = Value(-lex_.fvalue);
            else
                Error("scalar expected : integer,float");
            break;
        default: Error("scalar expected : integer,float or string");
        }
        Lex();
        return v;
    }

    SQTable* ConstTable() {
        if (ss_->consttable._type != OT_TABLE) Error("the const table is not a table");
        return ss_->consttable.Table();
    }

    void EnumStatement() {
        Lex();
        Value id = ExpectName();
        Expect('{');
        Value table(SQTable::Create(ss_, 0));
        // Implicit values count only the members without `=`: `enum E { A, B = 10, C }` gives A =
        // 0, B = 10, C = 1.
        SQInteger counter = 0;
        while (token_ != '}') {
            Value key = ExpectName();
            Value val;
            if (token_ == '=') {
                Lex();
                val = ExpectScalar();
            } else {
                val = Value(counter++);
            }
            table.Table()->NewSlot(key, val);
            if (token_ == ',') Lex();
        }
        // Enums are compile-time data: the table goes into the shared const table, where Factor
        // reads it when it meets the enum's name.
        ConstTable()->NewSlot(id, table);
        // Consumes the closing '}'.
        Lex();
    }

    void ConstStatement() {
        Lex();
        Value id = ExpectName();
        Expect('=');
        Value val = ExpectScalar();
        OptionalSemicolon();
        // The constant is known only to code compiled after this statement, which Factor folds
        // into a load of its value.
        ConstTable()->NewSlot(id, val);
    }

    void TryCatch() {
        Lex();
        // The trap's target and its exception register are filled in once the catch block is
        // known.
        SQInteger trap = fs_->Emit(OP_PUSHTRAP);
        fs_->ntraps++;
        SQInteger base;
        BeginScope(base);
        Statement();
        EndScope(base);
        fs_->ntraps--;
        // Leaving the try block normally pops the trap and jumps over the catch block.
        fs_->Emit(OP_POPTRAP, 0, 0, 0, 1);
        SQInteger jend = fs_->Emit(OP_JMP);
        // An exception lands at the catch block's first instruction.
        fs_->PatchJump(trap, fs_->Pos());
        Expect(TK_CATCH);
        Expect('(');
        Value exname = ExpectName();
        Expect(')');
        BeginScope(base);
        SQInteger exreg = fs_->PushLocal(exname);
        // The exception is delivered into the catch variable's register, which is written into the
        // trap instruction.
        fs_->code[trap].a = (uint8_t)exreg;
        Statement();
        EndScope(base);
        fs_->PatchJump(jend, fs_->Pos());
    }

    // ------------------------------------------------------------ expressions

    void CommaExpr() {
        // Each value except the last is discarded, so only the last one stays on the target stack.
        for (Expression(); token_ == ','; ) {
            fs_->PopTarget();
            Lex();
            Expression();
        }
    }

    void Expression() {
        Depth depth(this);
        ExpState saved = es_;
        // Each expression starts with a fresh state, and the caller's state is put back at the
        // end, so nested expressions do not change the surrounding operand kind.
        es_ = ExpState{};
        LogicalOrExp();
        switch (token_) {
        case '=':
        case TK_NEWSLOT:
        case TK_MINUSEQ:
        case TK_PLUSEQ:
        case TK_MULEQ:
        case TK_DIVEQ:
        case TK_MODEQ: {
            SQInteger op = token_;
            ExpKind ds = es_.kind;
            SQInteger pos = es_.pos;
            // The left side must be a local, outer, or unfetched object member.
            if (ds == EXPR) Error("can't assign expression");
            if (ds == BASE) Error("'base' cannot be modified");
            Lex();
            Expression();
            switch (op) {
            case TK_NEWSLOT:
                if (ds == OBJECT)
                    EmitDerefOp(OP_NEWSLOT);
                else
                    Error("can't 'create' a local slot");
                break;
            case '=':
                switch (ds) {
                case LOCAL: {
                    SQInteger src = fs_->PopTarget();
                    SQInteger dst = fs_->TopTarget();
                    // When the right side's last instruction computed into a temporary, it is
                    // rewritten to write the local directly; otherwise a move is emitted. The
                    // local stays on the stack as the assignment's value.
                    if (!RetargetLast(src, dst)) fs_->Emit(OP_MOVE, dst, src);
                    break;
                }
                case OBJECT: EmitDerefOp(OP_SET); break;
                case OUTER: {
                    SQInteger src = fs_->PopTarget();
                    SQInteger dst = fs_->PushTarget();
                    // The set's destination register holds the assignment's value.
                    fs_->Emit(OP_SETOUTER, dst, src, 0, pos);
                    break;
                }
                default: break;
                }
                break;
            default: EmitCompoundArith(op, ds, pos); break;
            }
            es_.kind = EXPR;
            break;
        }
        case '?': {
            Lex();
            // Ternary: the condition's register is freed before trg is pushed, so trg may reuse
            // it. Both branches move their value into trg.
            SQInteger jz = EmitJumpIfFalse(fs_->PopTarget());
            SQInteger trg = fs_->PushTarget();
            Expression();
            SQInteger first = fs_->PopTarget();
            if (trg != first) fs_->Emit(OP_MOVE, trg, first);
            SQInteger jend = fs_->Emit(OP_JMP);
            fs_->PatchJump(jz, fs_->Pos());
            Expect(':');
            Expression();
            SQInteger second = fs_->PopTarget();
            if (trg != second) fs_->Emit(OP_MOVE, trg, second);
            fs_->PatchJump(jend, fs_->Pos());
            es_.kind = EXPR;
            break;
        }
        default: break;
        }
        es_ = saved;
    }

    static int ArithOpcode(SQInteger tok) {
        switch (tok) {
        case TK_PLUSEQ:
        case '+': return OP_ADD;
        case TK_MINUSEQ:
        case '-': return OP_SUB;
        case TK_MULEQ:
        case '*': return OP_MUL;
        case TK_DIVEQ:
        case '/': return OP_DIV;
        case TK_MODEQ:
        case '%': return OP_MOD;
        }
        // Other tokens are not passed in; OP_ADD is only the fallback value.
        return OP_ADD;
    }

    void EmitCompoundArith(SQInteger tok, ExpKind ds, SQInteger pos) {
        int op = ArithOpcode(tok);
        switch (ds) {
        case LOCAL: {
            SQInteger val = fs_->PopTarget();
            SQInteger dst = fs_->TopTarget();
            SQInstruction* last = fs_->Rewritable();
            if (op == OP_ADD && last && last->op == OP_ADD && last->a == val && fs_->IsTemp(val)) {
                // the sum is added where it is made: a string grows by both
                // parts at once, without a string of the parts alone
                last->op = OP_ADDTO;
                last->a = (uint8_t)dst;
                break;
            }
            fs_->Emit(op, dst, dst, val);
            break;
        }
        case OBJECT: {
            SQInteger val = fs_->PopTarget();
            SQInteger key = fs_->PopTarget();
            SQInteger obj = fs_->PopTarget();
            // d packs the value register in the low 16 bits and the arithmetic opcode above it:
            // `t.x -= v` with v in register 7 gives d = 7 | (OP_SUB << 16).
            fs_->Emit(OP_COMPARITH, fs_->PushTarget(), obj, key, val | (op << 16));
            break;
        }
        case OUTER: {
            // Fetches the outer into a temporary, applies the operator with the right-hand value,
            // frees both temporaries and writes the result back through OP_SETOUTER.
            SQInteger val = fs_->TopTarget();
            SQInteger tmp = fs_->PushTarget();
            fs_->Emit(OP_GETOUTER, tmp, 0, 0, pos);
            fs_->Emit(op, tmp, tmp, val);
            fs_->PopTarget();
            fs_->PopTarget();
            SQInteger dst = fs_->PushTarget();
            fs_->Emit(OP_SETOUTER, dst, tmp, 0, pos);
            break;
        }
        default: break;
        }
    }

    void EmitDerefOp(int op) {
        SQInteger val = fs_->PopTarget();
        SQInteger key = fs_->PopTarget();
        SQInteger src = fs_->PopTarget();
        // The result register is pushed after the three operands are popped, so it may reuse the
        // object's register.
        fs_->Emit(op, fs_->PushTarget(), src, key, val);
    }

    // An operand is consumed as a value even when an assignment operator
    // follows it (then the assignment is refused as "can't assign expression").
    void Materialize() {
        if (es_.kind == OBJECT) {
            EmitGet();
        } else if (es_.kind == OUTER) {
            fs_->Emit(OP_GETOUTER, fs_->PushTarget(), 0, 0, es_.pos);
        }
        es_.kind = EXPR;
    }

    // `local = temp` right after the instruction that computed the temporary:
    // that instruction writes the local directly instead.
    bool RetargetLast(SQInteger src, SQInteger dst) {
        SQInstruction* last = fs_->Rewritable();
        if (!last || last->a != src || !fs_->IsTemp(src)) return false;
        switch (last->op) {
        // Only instructions whose a operand is their sole destination may be retargeted.
        case OP_LOAD: case OP_LOADINT: case OP_LOADFLOAT: case OP_LOADBOOL: case OP_MOVE: case OP_GETOUTER:
        case OP_GETK: case OP_GET: case OP_ADD: case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD:
        case OP_ADDI: case OP_ARITHK: case OP_ARITHKF: case OP_BAND: case OP_BOR: case OP_BXOR: case OP_SHL: case OP_SHR: case OP_USHR:
        case OP_BNOT: case OP_NEG: case OP_NOT: case OP_EQ: case OP_NE: case OP_LT: case OP_LE: case OP_GT:
        case OP_GE: case OP_CMP3: case OP_TYPEOF: case OP_CLONE: case OP_INSTANCEOF: case OP_IN:
            last->a = (uint8_t)dst;
            return true;
        default: return false;
        }
    }

    // Replaces (object, key) on the target stack by object[key].
    void EmitGet() {
        SQInteger key = fs_->PopTarget();
        SQInteger obj = fs_->PopTarget();
        SQInteger trg = fs_->PushTarget();
        // A constant string key turns into OP_GETK: the string load is dropped and its literal
        // index goes into d, with a member cache in c.
        if (fs_->LoadsStringInto(key)) {
            SQInteger lit = fs_->code.back().d;
            fs_->code.pop_back();
            fs_->Emit(OP_GETK, trg, obj, fs_->NewMemberCache(), lit);
        } else {
            fs_->Emit(OP_GET, trg, obj, key);
        }
    }

    SQInteger EmitJumpIfFalse(SQInteger reg) {
        SQInstruction* lastp = fs_->Rewritable();
        // When the condition was just computed into a temporary by a comparison, the comparison
        // itself becomes the jump: `a < b` emits OP_LT tmp,a,b, which turns into OP_JNLT with a =
        // 0 and the jump offset patched later into d.
        if (lastp && fs_->IsTemp(reg)) {
            SQInstruction& last = *lastp;
            if (last.a == reg) {
                int fused = -1;
                switch (last.op) {
                case OP_LT: fused = OP_JNLT; break;
                case OP_LE: fused = OP_JNLE; break;
                case OP_GT: fused = OP_JNGT; break;
                case OP_GE: fused = OP_JNGE; break;
                case OP_EQ: fused = OP_JNEQ; break;
                case OP_NE: fused = OP_JNNE; break;
                }
                if (fused >= 0) {
                    last.op = (uint8_t)fused;
                    last.a = 0;
                    return fs_->Pos() - 1;
                }
            }
        }
        // Otherwise OP_JZ tests the register in b.
        return fs_->Emit(OP_JZ, 0, reg);
    }

    void LogicalOrExp() { ShortCircuitExp(TK_OR, OP_OR, &Compiler::LogicalAndExp, &Compiler::LogicalOrExp); }

    void LogicalAndExp() { ShortCircuitExp(TK_AND, OP_AND, &Compiler::BitwiseOrExp, &Compiler::LogicalAndExp); }

    // operand [token self]: the right side is evaluated only when the left
    // one does not decide the result already.
    void ShortCircuitExp(SQInteger token, SQInteger op, void (Compiler::*operand)(), void (Compiler::*self)()) {
        (this->*operand)();
        // Without the operator the left operand is left as it is, unfetched member included.
        if (token_ != token) return;
        SQInteger first = fs_->PopTarget();
        SQInteger trg = fs_->PushTarget();
        // The jump in this instruction is patched past the right operand's code; trg receives the
        // first value or the second.
        SQInteger j = fs_->Emit(op, trg, first);
        Lex();
        {
            ExpState saved = es_;
            es_ = ExpState{};
            (this->*self)();
            // The right operand is always fetched as a value.
            Materialize();
            es_ = saved;
        }
        SQInteger second = fs_->PopTarget();
        if (trg != second) fs_->Emit(OP_MOVE, trg, second);
        fs_->PatchJump(j, fs_->Pos());
        es_.kind = EXPR;
    }

    template <typename F>
    void BinaryOp(int op, F operand) {
        Lex();
        {
            ExpState saved = es_;
            es_ = ExpState{};
            (this->*operand)();
            Materialize();
            es_ = saved;
        }
        SQInteger op2 = fs_->PopTarget();
        SQInteger op1 = fs_->PopTarget();
        SQInstruction* last = fs_->Rewritable();
        // A float constant on the right merges into OP_ARITHKF, which carries the arithmetic
        // opcode in c and the float's bits in d. The op2 != op1 check keeps the operands from
        // sharing a register.
        if (last && last->op == OP_LOADFLOAT && last->a == op2 && fs_->IsTemp(op2) && op2 != op1 &&
            (op == OP_ADD || op == OP_SUB || op == OP_MUL || op == OP_DIV)) {
            int32_t bits = last->d;
            fs_->code.pop_back();
            fs_->Emit(OP_ARITHKF, fs_->PushTarget(), op1, op, bits);
            es_.kind = EXPR;
            return;
        }
        if (last && last->op == OP_LOADINT && last->a == op2 && fs_->IsTemp(op2) && op2 != op1) {
            int32_t imm = last->d;
            switch (op) {
            case OP_ADD:
            case OP_SUB:
                fs_->code.pop_back();
                // Addition and subtraction of an integer constant share OP_ADDI, with c = 1 for
                // subtraction: `x - 3` becomes OP_ADDI r, x, 1, 3.
                fs_->Emit(OP_ADDI, fs_->PushTarget(), op1, op == OP_SUB ? 1 : 0, imm);
                es_.kind = EXPR;
                return;
            case OP_MUL: case OP_DIV: case OP_MOD: case OP_BAND: case OP_BOR: case OP_BXOR:
            case OP_SHL: case OP_SHR: case OP_USHR:
                fs_->code.pop_back();
                fs_->Emit(OP_ARITHK, fs_->PushTarget(), op1, op, imm);
                es_.kind = EXPR;
                return;
            }
        }
        // Otherwise both operands are in registers and the result goes to a fresh temporary.
        fs_->Emit(op, fs_->PushTarget(), op1, op2);
        es_.kind = EXPR;
    }

    void BitwiseOrExp() {
        BitwiseXorExp();
        while (token_ == '|') BinaryOp(OP_BOR, &Compiler::BitwiseXorExp);
    }
    void BitwiseXorExp() {
        BitwiseAndExp();
        while (token_ == '^') BinaryOp(OP_BXOR, &Compiler::BitwiseAndExp);
    }
    void BitwiseAndExp() {
        EqExp();
        while (token_ == '&') BinaryOp(OP_BAND, &Compiler::EqExp);
    }
    void EqExp() {
        CompExp();
        for (;;) {
            switch (token_) {
            case TK_EQ: BinaryOp(OP_EQ, &Compiler::CompExp); break;
            case TK_NE: BinaryOp(OP_NE, &Compiler::CompExp); break;
            case TK_3WAYSCMP: BinaryOp(OP_CMP3, &Compiler::CompExp); break;
            default: return;
            }
        }
    }
    void CompExp() {
        ShiftExp();
        for (;;) {
            switch (token_) {
            case '>': BinaryOp(OP_GT, &Compiler::ShiftExp); break;
            case '<': BinaryOp(OP_LT, &Compiler::ShiftExp); break;
            case TK_GE: BinaryOp(OP_GE, &Compiler::ShiftExp); break;
            case TK_LE: BinaryOp(OP_LE, &Compiler::ShiftExp); break;
            case TK_IN: BinaryOp(OP_IN, &Compiler::ShiftExp); break;
            case TK_INSTANCEOF: BinaryOp(OP_INSTANCEOF, &Compiler::ShiftExp); break;
            default: return;
            }
        }
    }
    void ShiftExp() {
        PlusExp();
        for (;;) {
            switch (token_) {
            case TK_USHIFTR: BinaryOp(OP_USHR, &Compiler::PlusExp); break;
            case TK_SHIFTL: BinaryOp(OP_SHL, &Compiler::PlusExp); break;
            case TK_SHIFTR: BinaryOp(OP_SHR, &Compiler::PlusExp); break;
            default: return;
            }
        }
    }
    void PlusExp() {
        MultExp();
        for (;;) {
            switch (token_) {
            case '+': BinaryOp(OP_ADD, &Compiler::MultExp); break;
            case '-': BinaryOp(OP_SUB, &Compiler::MultExp); break;
            default: return;
            }
        }
    }
    void MultExp() {
        PrefixedExpr();
        for (;;) {
            switch (token_) {
            case '*': BinaryOp(OP_MUL, &Compiler::PrefixedExpr); break;
            case '/': BinaryOp(OP_DIV, &Compiler::PrefixedExpr); break;
            case '%': BinaryOp(OP_MOD, &Compiler::PrefixedExpr); break;
            default: return;
            }
        }
    }

    bool NeedGet() const {
        switch (token_) {
        case '=':
        case '(':
        case TK_NEWSLOT:
        case TK_MODEQ:
        case TK_MULEQ:
        case TK_DIVEQ:
        case TK_MINUSEQ:
        // The operand will be assigned or called, so it stays an (object, key) pair.
        case TK_PLUSEQ: return false;
        case TK_PLUSPLUS:
        case TK_MINUSMINUS:
            // A ++ or -- after a newline starts the next statement, so the operand before it is
            // fetched; otherwise the postfix operator applies to it.
            if (!IsEndOfStatement()) return false;
            break;
        }
        // With donotget only a following member access forces a fetch, because the chain continues
        // from the fetched value.
        return !es_.donotget || token_ == '.' || token_ == '[';
    }

    void AfterKey() {
        // A member of `base` is always fetched at once; es_.pos keeps the register holding it.
        if (es_.kind == BASE) {
            EmitGet();
            es_.kind = EXPR;
            es_.pos = fs_->TopTarget();
        } else if (NeedGet()) {
            EmitGet();
            es_.kind = EXPR;
        } else {
            es_.kind = OBJECT;
        }
    }

    void PrefixedExpr() {
        Factor();
        for (;;) {
            switch (token_) {
            case '.': {
                // A pending (object, key) is fetched first, because the next member is looked up
                // on its value.
                if (es_.kind == OBJECT) EmitGet();
                Lex();
                Value key = ExpectName();
                fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(key));
                AfterKey();
                break;
            }
            case '[': {
                // A '[' on a new line is refused, so a line starting with '[' is not silently read
                // as an index into the previous line's value.
                if (lex_.prevtoken == '\n')
                    Error("cannot brake deref/or comma needed after [exp]=exp slot declaration");
                if (es_.kind == OBJECT) EmitGet();
                Lex();
                Expression();
                Expect(']');
                AfterKey();
                break;
            }
            case TK_MINUSMINUS:
            case TK_PLUSPLUS: {
                // A ++ or -- after a newline belongs to the next statement.
                if (IsEndOfStatement()) return;
                SQInteger diff = token_ == TK_MINUSMINUS ? -1 : 1;
                Lex();
                EmitIncDec(diff, true);
                return;
            }
            case '(': {
                switch (es_.kind) {
                case OBJECT: {
                    SQInteger key = fs_->PopTarget();
                    SQInteger obj = fs_->PopTarget();
                    // Closure and self go to two fresh temporaries in a row; the arguments follow
                    // them.
                    SQInteger closure = fs_->PushTarget();
                    SQInteger self = fs_->PushTarget();
                    (void)self;
                    if (fs_->LoadsStringInto(key)) {
                        SQInteger lit = fs_->code.back().d;
                        fs_->code.pop_back();
                        fs_->Emit(OP_PREPCALLK, closure, obj, fs_->NewMemberCache(), lit);
                    } else {
                        fs_->Emit(OP_PREPCALL, closure, obj, key);
                    }
                    break;
                }
                case OUTER:
                    fs_->Emit(OP_GETOUTER, fs_->PushTarget(), 0, 0, es_.pos);
                    // Register 0 (`this`) is copied into the slot after the closure as the call's
                    // self.
                    fs_->Emit(OP_MOVE, fs_->PushTarget(), 0);
                    break;
                default: fs_->Emit(OP_MOVE, fs_->PushTarget(), 0); break;
                }
                es_.kind = EXPR;
                Lex();
                FunctionCallArgs();
                break;
            }
            default: return;
            }
        }
    }

    void EmitIncDec(SQInteger diff, bool postfix) {
        // d packs diff in its low byte and the postfix flag in bit 8: `x--` gives 0x1FF, `++x`
        // gives 0x001.
        int32_t d = (int32_t)((diff & 0xFF) | (postfix ? 0x100 : 0));
        switch (es_.kind) {
        case EXPR: Error("can't '++' or '--' an expression");
        case BASE: Error("can't '++' or '--' an expression");
        case OBJECT: {
            SQInteger key = fs_->PopTarget();
            SQInteger obj = fs_->PopTarget();
            fs_->Emit(OP_INC, fs_->PushTarget(), obj, key, d);
            break;
        }
        case LOCAL: {
            SQInteger src = fs_->PopTarget();
            fs_->Emit(OP_INCL, fs_->PushTarget(), src, 0, d);
            break;
        }
        case OUTER: {
            // tmp1 is the expression's result register; tmp2 carries the outer's value, which
            // OP_SETOUTER writes back after OP_INCL.
            SQInteger tmp1 = fs_->PushTarget();
            SQInteger tmp2 = fs_->PushTarget();
            fs_->Emit(OP_GETOUTER, tmp2, 0, 0, es_.pos);
            fs_->Emit(OP_INCL, tmp1, tmp2, 0, d);
            fs_->Emit(OP_SETOUTER, kNoReg, tmp2, 0, es_.pos);
            fs_->PopTarget();
            break;
        }
        }
        es_.kind = EXPR;
    }

    void FunctionCallArgs() {
        // Starts at one to count the self slot that precedes the arguments: `f(a, b)` passes nargs
        // = 3.
        SQInteger nargs = 1;
        while (token_ != ')') {
            Expression();
            // Each argument is copied into a fresh temporary, so the arguments sit in consecutive
            // registers after self.
            MoveIfLocal();
            nargs++;
            if (token_ == ',') {
                Lex();
                if (token_ == ')') Error("expression expected, found ')'");
            }
        }
        Lex();
        // Pops the arguments, self (the stack base) and the closure; the result is pushed into the
        // first register freed.
        for (SQInteger i = 0; i < nargs - 1; i++) fs_->PopTarget();
        SQInteger stackbase = fs_->PopTarget();
        SQInteger closure = fs_->PopTarget();
        fs_->Emit(OP_CALL, fs_->PushTarget(), closure, stackbase, nargs);
    }

    // Makes sure the top target is a fresh temporary, not a named local.
    void MoveIfLocal() {
        SQInteger trg = fs_->TopTarget();
        if (fs_->IsLocal(trg)) {
            trg = fs_->PopTarget();
            fs_->Emit(OP_MOVE, fs_->PushTarget(), trg);
        }
    }

    // The value goes into the instruction's d operand, so only values that fit 32 bits survive.
    void EmitLoadInt(SQInteger v) { fs_->Emit(OP_LOADINT, fs_->PushTarget(), 0, 0, v); }
    void EmitLoadFloat(SQFloat f) {
        int32_t bits;
        memcpy(&bits, &f, 4);
        fs_->Emit(OP_LOADFLOAT, fs_->PushTarget(), 0, 0, bits);
    }
    void EmitLoadValue(const Value& v) {
        switch (v._type) {
        case OT_INTEGER: EmitLoadInt(v.Int()); break;
        case OT_FLOAT: EmitLoadFloat(v.Float()); break;
        case OT_BOOL: fs_->Emit(OP_LOADBOOL, fs_->PushTarget(), 0, 0, v.Int()); break;
        case OT_NULL: fs_->Emit(OP_LOADNULLS, fs_->PushTarget(), 0, 0, 1); break;
        // Strings and other non-scalar constants go through the literal table.
        default: fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(v)); break;
        }
    }

    void UnaryOp(int op) {
        Depth depth(this);
        Lex();
        PrefixedExpr();
        Materialize();
        SQInteger src = fs_->PopTarget();
        fs_->Emit(op, fs_->PushTarget(), src);
        es_.kind = EXPR;
    }

    void Factor() {
        switch (token_) {
        case TK_STRING_LITERAL:
            fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(StringValue(lex_.svalue)));
            Lex();
            break;
        case TK_BASE:
            Lex();
            fs_->Emit(OP_GETBASE, fs_->PushTarget());
            es_.kind = BASE;
            es_.pos = fs_->TopTarget();
            return;
        case TK_IDENTIFIER:
        case TK_CONSTRUCTOR:
        case TK_THIS: {
            Value id;
            if (token_ == TK_IDENTIFIER)
                id = StringValue(lex_.svalue);
            else if (token_ == TK_THIS)
                id = Value(ss_->Str("this"));
            else
                id = Value(ss_->Str("constructor"));
            Lex();
            SQInteger pos;
            // Names resolve in this order: local register, captured outer, compile-time constant,
            // and otherwise a member of `this` looked up by name at run time.
            if ((pos = fs_->GetLocal(id.Str())) >= 0) {
                fs_->PushTarget(pos);
                es_.kind = LOCAL;
                es_.pos = pos;
            } else if ((pos = fs_->GetOuter(id.Str())) >= 0) {
                if (NeedGet()) {
                    es_.pos = fs_->PushTarget();
                    fs_->Emit(OP_GETOUTER, es_.pos, 0, 0, pos);
                    es_.kind = EXPR;
                } else {
                    es_.kind = OUTER;
                    es_.pos = pos;
                }
            } else {
                Value constant;
                if (ss_->consttable._type == OT_TABLE && ss_->consttable.Table()->Get(id, constant)) {
                    // An enum name must be followed by '.' and a member; the member's value is
                    // folded in as a constant.
                    if (constant._type == OT_TABLE) {
                        Expect('.');
                        Value member = ExpectName();
                        Value mv;
                        if (!constant.Table()->Get(member, mv)) {
                            Error(std::string("invalid constant [") + id.Str()->data + "." + member.Str()->data +
                                  "]");
                        }
                        constant = mv;
                    }
                    EmitLoadValue(constant);
                    es_.kind = EXPR;
                } else {
                    // Register 0 (`this`) is the object and the name is the key.
                    fs_->PushTarget(0);
                    fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(id));
                    if (NeedGet()) {
                        EmitGet();
                        es_.kind = EXPR;
                    } else {
                        es_.kind = OBJECT;
                    }
                }
            }
            return;
        }
        case TK_DOUBLE_COLON:
            fs_->Emit(OP_LOADROOT, fs_->PushTarget());
            es_.kind = EXPR;
            // The '::' token is replaced by '.' without reading further, so the next name is read
            // as a member of the root table.
            token_ = '.';  // continue as a member access on the root table
            return;
        case TK_NULL:
            fs_->Emit(OP_LOADNULLS, fs_->PushTarget(), 0, 0, 1);
            Lex();
            break;
        case TK_INTEGER:
            EmitLoadInt(lex_.nvalue);
            Lex();
            break;
        case TK_FLOAT:
            EmitLoadFloat(lex_.fvalue);
            Lex();
            break;
        case TK_TRUE:
        case TK_FALSE:
            fs_->Emit(OP_LOADBOOL, fs_->PushTarget(), 0, 0, token_ == TK_TRUE ? 1 : 0);
            Lex();
            break;
        case '[': {
            SQInteger arr = fs_->PushTarget();
            SQInteger newarr = fs_->Emit(OP_NEWARRAY, arr);
            Lex();
            SQInteger n = 0;
            while (token_ != ']') {
                Expression();
                if (token_ == ',') Lex();
                SQInteger val = fs_->PopTarget();
                fs_->Emit(OP_APPENDARRAY, arr, val);
                n++;
            }
            // d records the element count, known only once the list is parsed.
            fs_->code[newarr].d = (int32_t)n;
            Lex();
            break;
        }
        case '{': {
            SQInteger newtable = fs_->Emit(OP_NEWTABLE, fs_->PushTarget());
            Lex();
            // Plain tables use ',' and '}' and report their key count to the OP_NEWTABLE
            // instruction.
            ParseTableOrClass(',', '}', newtable, false);
            break;
        }
        case TK_FUNCTION:
            Lex();
            Expect('(');
            CreateFunction(Value(), false);
            break;
        case '@':
            Lex();
            Expect('(');
            // `@(...) expr` is a lambda whose body is one expression that is returned.
            CreateFunction(Value(), true);
            break;
        case TK_CLASS:
            Lex();
            ClassExp();
            break;
        case '-':
            Lex();
            switch (token_) {
            case TK_INTEGER:
                EmitLoadInt((SQInteger)(0u - (unsigned)lex_.nvalue));
                Lex();
                break;
            case TK_FLOAT:
                EmitLoadFloat(-lex_.fvalue);
                Lex();
                break;
            default: {
                Depth depth(this);
                PrefixedExpr();
                Materialize();
                SQInteger src = fs_->PopTarget();
                fs_->Emit(OP_NEG, fs_->PushTarget(), src);
                break;
            }
            }
            break;
        case '!': UnaryOp(OP_NOT); break;
        case '~': UnaryOp(OP_BNOT); break;
        case TK_TYPEOF: UnaryOp(OP_TYPEOF); break;
        case TK_RESUME: UnaryOp(OP_RESUME); break;
        case TK_CLONE: UnaryOp(OP_CLONE); break;
        case TK_MINUSMINUS:
        case TK_PLUSPLUS: {
            Depth depth(this);
            SQInteger diff = token_ == TK_MINUSMINUS ? -1 : 1;
            Lex();
            ExpState saved = es_;
            // donotget keeps the operand unfetched, so prefix ++ and -- act on its storage.
            es_.donotget = true;
            PrefixedExpr();
            EmitIncDec(diff, false);
            es_ = saved;
            break;
        }
        case TK_DELETE: {
            Depth depth(this);
            Lex();
            ExpState saved = es_;
            es_.donotget = true;
            PrefixedExpr();
            if (es_.kind == EXPR) Error("can't delete an expression");
            if (es_.kind == OBJECT) {
                SQInteger key = fs_->PopTarget();
                SQInteger obj = fs_->PopTarget();
                fs_->Emit(OP_DELETE, fs_->PushTarget(), obj, key);
            } else {
                // Reached for locals and outers; `base` stays EXPR and hit the earlier error.
                Error("cannot delete an (outer) local");
            }
            es_ = saved;
            break;
        }
        case '(':
            Lex();
            CommaExpr();
            Expect(')');
            break;
        case TK___LINE__:
            EmitLoadInt(lex_.currentline);
            Lex();
            break;
        case TK___FILE__:
            fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(sourcename_));
            Lex();
            break;
        default: Error("expression expected");
        }
        es_.kind = EXPR;
    }

    void ParseTableOrClass(SQInteger separator, SQInteger terminator, SQInteger newtable, bool isclass) {
        // tpos is the register of the table or class being filled.
        SQInteger tpos = fs_->TopTarget();
        SQInteger nkeys = 0;
        while (token_ != terminator) {
            bool hasattrs = false;
            bool isstatic = false;
            if (isclass) {
                if (token_ == TK_ATTR_OPEN) {
                    // An attribute table before a class member is parsed into its own temporary
                    // and passed to OP_NEWSLOTA.
                    SQInteger nt = fs_->Emit(OP_NEWTABLE, fs_->PushTarget());
                    Lex();
                    ParseTableOrClass(',', TK_ATTR_CLOSE, nt, false);
                    hasattrs = true;
                }
                if (token_ == TK_STATIC) {
                    isstatic = true;
                    Lex();
                }
            }
            switch (token_) {
            case TK_FUNCTION:
            case TK_CONSTRUCTOR: {
                SQInteger tk = token_;
                Lex();
                Value id = tk == TK_FUNCTION ? ExpectName() : Value(ss_->Str("constructor"));
                Expect('(');
                fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(id));
                CreateFunction(id, false);
                break;
            }
            case '[':
                Lex();
                CommaExpr();
                Expect(']');
                Expect('=');
                Expression();
                break;
            case TK_STRING_LITERAL:
                if (!isclass) {
                    Value key = ExpectIdentifierOrString(TK_STRING_LITERAL);
                    fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(key));
                    Expect(':');
                    Expression();
                    break;
                }
                // In a class body a string literal key is refused by ExpectName.
                [[fallthrough]];
            default: {
                Value key = ExpectName();
                fs_->Emit(OP_LOAD, fs_->PushTarget(), 0, 0, fs_->Literal(key));
                Expect('=');
                Expression();
            }
            }
            // The separator is optional: members may also be separated only by newlines.
            if (token_ == separator) Lex();
            nkeys++;
            SQInteger val = fs_->PopTarget();
            SQInteger key = fs_->PopTarget();
            // The attribute table is on the stack below the key, so it is popped after it.
            if (hasattrs) fs_->PopTarget();
            if (isclass) {
                int flags = (hasattrs ? kNewSlotAttributes : 0) | (isstatic ? kNewSlotStatic : 0);
                fs_->Emit(OP_NEWSLOTA, flags, tpos, key, val);
            } else {
                fs_->Emit(OP_NEWSLOT, kNoReg, tpos, key, val);
            }
        }
        // Class bodies pass -1, so no OP_NEWTABLE is patched.
        if (newtable >= 0) fs_->code[newtable].d = (int32_t)nkeys;
        Lex();
    }

    void ClassExp() {
        SQInteger base = -1;
        SQInteger attrs = -1;
        if (token_ == TK_EXTENDS) {
            Lex();
            Expression();
            base = fs_->TopTarget();
        }
        if (token_ == TK_ATTR_OPEN) {
            Lex();
            SQInteger nt = fs_->Emit(OP_NEWTABLE, fs_->PushTarget());
            ParseTableOrClass(',', TK_ATTR_CLOSE, nt, false);
            attrs = fs_->TopTarget();
        }
        Expect('{');
        // The base and attribute registers are freed before NEWCLASS, so the class may reuse one
        // of them; NEWCLASS still reads them as operands.
        if (attrs >= 0) fs_->PopTarget();
        if (base >= 0) fs_->PopTarget();
        fs_->Emit(OP_NEWCLASS, fs_->PushTarget(), base >= 0 ? base : kNoReg, attrs >= 0 ? attrs : kNoReg);
        // Members are separated by ';' and each is added to the class with OP_NEWSLOTA.
        ParseTableOrClass(';', '}', -1, true);
    }

    void CreateFunction(const Value& name, bool lambda) {
        Depth depth(this);
        FuncState* parent = fs_;
        auto child = std::make_unique<FuncState>(ss_);
        child->parent = parent;
        child->name = name;
        child->sourcename = sourcename_;
        child->firstline = lex_.currentline;
        Value thisname(ss_->Str("this"));
        // `this` occupies register 0 of every function.
        child->PushLocal(thisname);
        child->parameters.push_back(thisname);
        SQInteger ndefaults = 0;
        SQInteger firstdefault = -1;
        fs_ = child.get();
        while (token_ != ')') {
            if (token_ == TK_VARPARAMS) {
                // `...` must come last and cannot follow default parameters.
                if (ndefaults > 0) Error("function with default parameters cannot have variable number of parameters");
                Value vargv(ss_->Str("vargv"));
                child->PushLocal(vargv);
                child->parameters.push_back(vargv);
                child->varparams = true;
                Lex();
                if (token_ != ')') Error("expected ')'");
                break;
            }
            Value pname = ExpectName();
            child->PushLocal(pname);
            child->parameters.push_back(pname);
            if (token_ == '=') {
                Lex();
                // Default values are compiled in the parent function, since they are evaluated
                // when the closure is created. Each goes to a fresh temporary above the previous
                // one, and firstdefault keeps the first register.
                fs_ = parent;
                Expression();
                MoveIfLocal();
                if (firstdefault < 0) firstdefault = fs_->TopTarget();
                fs_ = child.get();
                ndefaults++;
            } else if (ndefaults > 0) {
                Error("expected '='");
            }
            if (token_ == ',')
                Lex();
            else if (token_ != ')')
                Error("expected ')' or ','");
        }
        Expect(')');
        child->ndefaults = ndefaults;
        if (lambda) {
            ReturnValueOf([this] { Expression(); });
        } else {
            Statement();
        }
        // The final return is attributed to the line of the last token read.
        child->AddLineInfo(lex_.prevtoken == '\n' ? lex_.lasttokenline : lex_.currentline);
        child->Emit(OP_RETURN, kNoReg);
        fs_ = parent;
        SQFunctionProto* proto = child->Build();
        Value pv(proto);
        SQInteger fidx = (SQInteger)parent->functions.size();
        parent->functions.push_back(pv);
        // The defaults' temporaries are freed before OP_CLOSURE, which reads them from
        // firstdefault on, and whose result register may reuse them.
        for (SQInteger i = 0; i < ndefaults; i++) parent->PopTarget();
        // d is the prototype's index in the parent's functions list.
        parent->Emit(OP_CLOSURE, parent->PushTarget(), firstdefault >= 0 ? firstdefault : kNoReg, 0, fidx);
    }

    SQSharedState* ss_;
    SQLexer lex_;
    Value sourcename_;
    FuncState* fs_ = nullptr;
    ExpState es_;
    SQInteger token_ = 0;
    std::string lastsvalue_;
    int depth_ = 0;
};

}  // namespace

namespace sqe {

bool Compile(SQVM* vm, SQLEXREADFUNC rd, SQUserPointer up, const char* sourcename, bool raiseerror, Value& out) {
    SQSharedState* ss = vm->shared();
    Compiler compiler(vm, rd, up, sourcename);
    try {
        SQFunctionProto* proto = compiler.CompileMain();
        Value pv(proto);
        out = Value(NewClosure(vm, proto));
        return true;
    } catch (const SQCompileError& e) {
        if (raiseerror && ss->compilererrorhandler)
            ss->compilererrorhandler(vm, e.message.c_str(), sourcename, compiler.Line(), compiler.Column());
        vm->lasterror = Value(ss->Str(e.message.c_str()));
        return false;
    }
}

}  // namespace sqe
