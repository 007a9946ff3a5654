// The statements that only the extended syntax knows: labels without a colon and reserved words
// as labels, local labels (@NAME belongs to the last ordinary label), EQU and SET with their
// redefinition rules, macros (MACRO ... ENDM with LOCAL and EXITM), REPT, IRP and IRPC, conditional
// assembly (IF, IFDEF, IFNDEF, ELSEIF, ELSE, ENDIF), INCLUDE, and the text directives of other
// assemblers. The words of these statements are no reserved words: outside the start of a
// statement they are names like any other.
//
// Macro and repetition bodies are read as raw lines up to their ENDM and handed out again by a
// frame of the source stack; lines of a block that IF skips are not read as tokens at all (so a
// bad number in them is no error). Both happen as a line is fetched, in LineFetched.
#include "assembler/AssemblyRun.h"
#include "common/Format.h"

namespace zam::assembler {

namespace {

enum class Word : std::uint8_t {
  None,
  Macro,
  Endm,
  Local,
  Exitm,
  Rept,
  Irp,
  Irpc,
  If,
  Ifdef,
  Ifndef,
  Else,
  Elseif,
  Endif,
  Set,
  Include,
  Ascii,
  Asciz,
  Text,
  Begin,
  ListingOnly,
  Ds,
};

Word Classify(std::string_view word) {
  // clang-format off
  static constexpr std::pair<std::string_view, Word> kWords[] = {
      {"MACRO", Word::Macro},     {".MACRO", Word::Macro},     {"ENDM", Word::Endm},       {".ENDM", Word::Endm},
      {"LOCAL", Word::Local},     {".LOCAL", Word::Local},     {"EXITM", Word::Exitm},     {".EXITM", Word::Exitm},
      {"REPT", Word::Rept},       {".REPT", Word::Rept},       {"IRP", Word::Irp},         {".IRP", Word::Irp},
      {"IRPC", Word::Irpc},       {".IRPC", Word::Irpc},       {"IF", Word::If},           {".IF", Word::If},
      {"#IF", Word::If},          {"IFDEF", Word::Ifdef},      {".IFDEF", Word::Ifdef},    {"#IFDEF", Word::Ifdef},
      {"IFNDEF", Word::Ifndef},   {".IFNDEF", Word::Ifndef},   {"#IFNDEF", Word::Ifndef},  {"ELSE", Word::Else},
      {".ELSE", Word::Else},      {"#ELSE", Word::Else},       {"ELSEIF", Word::Elseif},   {".ELSEIF", Word::Elseif},
      {"ENDIF", Word::Endif},     {".ENDIF", Word::Endif},     {"#ENDIF", Word::Endif},    {"SET", Word::Set},
      {".SET", Word::Set},        {"INCLUDE", Word::Include},  {".INCLUDE", Word::Include}, {"#INCLUDE", Word::Include},
      {".ASCII", Word::Ascii},    {".ASCIZ", Word::Asciz},     {".STRING", Word::Asciz},   {".TEXT", Word::Text},
      {"#BEGIN", Word::Begin},    {"TITLE", Word::ListingOnly}, {"PAGE", Word::ListingOnly}, {"CPU", Word::ListingOnly},
      {"DS", Word::Ds},
  };
  // clang-format on
  for (const auto& [name, kind] : kWords)
    if (name == word) return kind;
  return Word::None;
}

// Words that make a statement of their own when they stand first (not after a name).
bool StandsFirst(Word word) { return word != Word::None && word != Word::Set && word != Word::Ds; }

bool OpensBody(const RawWords& words) {
  const Word first = Classify(words.first);
  return first == Word::Rept || first == Word::Irp || first == Word::Irpc || first == Word::Macro ||
         Classify(words.second) == Word::Macro;
}

constexpr std::size_t kMaxIncludeDepth = 16;
constexpr std::size_t kMaxFrames = 64;

// The name in INCLUDE "NAME", INCLUDE 'NAME', INCLUDE <NAME> or INCLUDE NAME.
std::string IncludedName(std::string_view rest) {
  std::string name = WithoutComment(rest);
  if (name.size() >= 2 &&
      ((name.front() == '"' && name.back() == '"') || (name.front() == '\'' && name.back() == '\'') ||
       (name.front() == '<' && name.back() == '>')))
    name = name.substr(1, name.size() - 2);
  return name;
}

}  // namespace

std::string AssemblyRun::Qualified(const std::string& name) const {
  return !name.empty() && name.front() == '@' ? owner_ + name : name;
}

std::optional<std::uint16_t> AssemblyRun::SymbolValue(std::string_view name) const {
  if (const SymbolRecord* symbol = FindUpperCaseSymbol(name, symbolTable_)) return symbol->value;
  if (setNames_.empty()) return std::nullopt;
  const auto found = setNames_.find(std::string(name));
  if (found == setNames_.end()) return std::nullopt;
  return found->second;
}

bool AssemblyRun::Defined(std::string_view name) const { return SymbolValue(name).has_value(); }

void AssemblyRun::AssembleExtendedStatement() {
  if (lexer_.token() == TokenKind::EndOfLine) {
    lexer_.NextToken();
    return;
  }
  // Any number of labels and EQU or SET definitions in a row, then the instruction or directive.
  while (!lexer_.aborted()) {
    const TokenKind token = lexer_.token();
    const bool colon = lexer_.LabelColonFollows();
    // A reserved word with a colon is a label like any name (END:, ADD:).
    if (token != TokenKind::Identifier && !(colon && IsReservedWord(token))) break;
    const std::string word = lexer_.identText();
    if (token == TokenKind::Identifier && !colon) {
      const Word kind = Classify(word);
      if (kind == Word::Ds) {
        lexer_.ReplaceToken(TokenKind::Ds);
        break;
      }
      if (StandsFirst(kind)) {
        DoStatementWord(word);
        return;
      }
      if (const auto macro = macros_.find(word); macro != macros_.end()) {
        ExpandMacro(word, macro->second);
        return;
      }
    }
    lexer_.NextToken();
    if (!DefineName(word)) return;
  }
  EncodeInstruction();
}

// What follows a name at the start of a statement makes it a label, an EQU, SET or macro name; true
// when the statement goes on after it (with a further label or the instruction), false when it is
// done (or given up).
bool AssemblyRun::DefineName(const std::string& word) {
  const std::string name = Qualified(word);
  switch (lexer_.token()) {
    case TokenKind::Colon:
      if (lexer_.NextWordIs("EQU")) {  // NAME: EQU value
        lexer_.NextToken();
        return DefineExtendedEquate(name);
      }
      if (lexer_.NextWordIs("MACRO")) {  // NAME: MACRO parameters
        lexer_.NextToken();
        DefineMacro(word, lexer_.TakeRestOfLine());
        return false;
      }
      if (lexer_.NextWordIs("SET")) {
        lexer_.NextToken();
        return DefineSetName(name);
      }
      DefineExtendedLabel(word);
      lexer_.NextToken();
      return true;
    case TokenKind::Equ: return DefineExtendedEquate(name);
    case TokenKind::Equal: return DefineSetName(name);  // NAME = value, as SET
    case TokenKind::Identifier:
      if (lexer_.LabelColonFollows()) break;
      if (Classify(lexer_.identText()) == Word::Macro) {
        DefineMacro(word, lexer_.TakeRestOfLine());
        return false;
      }
      if (Classify(lexer_.identText()) == Word::Set) return DefineSetName(name);
      break;
    default: break;
  }
  if (BeginsExtendedStatement()) {
    DefineExtendedLabel(word);  // a label without its colon
    return true;
  }
  messageSuffix_ = lexer_.identText();
  ReportAsmError(AsmError::UnknownInstruction);
  return false;
}

bool AssemblyRun::BeginsExtendedStatement() const {
  switch (lexer_.token()) {
    case TokenKind::Org:
    case TokenKind::Db:
    case TokenKind::Dw:
    case TokenKind::End:
    case TokenKind::Ds:
    case TokenKind::ListingOnly: return true;
    case TokenKind::Identifier: {
      if (lexer_.LabelColonFollows()) return false;
      const Word kind = Classify(lexer_.identText());
      return kind == Word::Ds || StandsFirst(kind) || macros_.contains(lexer_.identText());
    }
    default: return IsMnemonic(lexer_.token());
  }
}

bool AssemblyRun::DoStatementWord(const std::string& word) {
  switch (Classify(word)) {
    case Word::Macro: {
      // .MACRO NAME parameters, as some assemblers write it.
      const std::string rest = WithoutComment(lexer_.TakeRestOfLine());
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != ',') ++end;
      const std::string name = common::ToUpperAscii(std::string_view(rest).substr(0, end));
      std::string parameters = rest.substr(end);
      if (!parameters.empty() && parameters.front() == ',') parameters.erase(0, 1);
      DefineMacro(name, parameters);
      return true;
    }
    case Word::Endm:
      messageSuffix_ = word;
      ReportAsmError(AsmError::WithoutOpening);
      return false;
    case Word::Local: DeclareLocalNames(); return true;
    case Word::Exitm:
      lexer_.SkipRestOfLine();
      exiting_ = true;
      if (!sources_.EndInnermostExpansion()) {
        exiting_ = false;
        messageSuffix_ = word;
        ReportAsmError(AsmError::OnlyInMacro);
        return false;
      }
      exiting_ = false;
      lexer_.NextToken();
      return true;
    case Word::Rept:
    case Word::Irp:
    case Word::Irpc: BeginRepetition(word); return true;
    case Word::If:
    case Word::Ifdef:
    case Word::Ifndef: BeginCondition(word); return true;
    case Word::Else:
    case Word::Elseif: ContinueCondition(word); return true;
    case Word::Endif: EndCondition(); return true;
    case Word::Include: IncludeFile(); return true;
    case Word::Ascii: ReadText(false); return true;
    case Word::Asciz: ReadText(true); return true;
    case Word::Text:
      // .TEXT alone names a section (of other assemblers); with operands it is text like .ASCII.
      if (lexer_.AtStatementEnd()) {
        SkipListingLine();
        return true;
      }
      ReadText(false);
      return true;
    case Word::Begin:
      // #BEGIN address: where a trainer kit starts the program; nothing to assemble.
      if (!ReadDirectiveValue()) return false;
      lexer_.NextToken();
      return true;
    case Word::ListingOnly: SkipListingLine(); return true;
    case Word::Set:
    case Word::Ds:
    case Word::None: break;
  }
  return false;
}

void AssemblyRun::DefineExtendedLabel(const std::string& word) {
  const std::string name = Qualified(word);
  if (const SymbolRecord* symbol = FindUpperCaseSymbol(name, symbolTable_)) {
    messageSuffix_ = name;
    ReportAsmError(symbol->width == 0 ? AsmError::LabelAlreadyDefined : AsmError::NameDefinedTwice);
    return;
  }
  if (setNames_.contains(name)) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::NameDefinedTwice);
    return;
  }
  AddSymbol(name, locationCounter_, 0, symbolTable_);
  // Local labels belong to the last ordinary label; LOCAL's names in a macro are none.
  if (word.front() != '@' && !word.starts_with("??")) owner_ = word;
}

// NAME EQU value: a name already defined may be defined again with the same value only.
bool AssemblyRun::DefineExtendedEquate(const std::string& name) {
  const std::optional<std::uint16_t> value = ReadOperand(2, ForwardReference::Refused);
  if (!value) return false;
  const SymbolRecord* symbol = FindUpperCaseSymbol(name, symbolTable_);
  if ((symbol != nullptr && (symbol->width != 2 || symbol->value != *value)) || setNames_.contains(name)) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::NameDefinedTwice);
    return false;
  }
  if (symbol == nullptr) AddSymbol(name, *value, 2, symbolTable_);
  lexer_.NextToken();
  return true;
}

// NAME SET value (or NAME = value): a name that may be given new values, but is no label or EQU
// name.
bool AssemblyRun::DefineSetName(const std::string& name) {
  const std::optional<std::uint16_t> value = ReadDirectiveValue();
  if (!value) return false;
  if (FindUpperCaseSymbol(name, symbolTable_) != nullptr) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::NameDefinedTwice);
    return false;
  }
  setNames_[name] = *value;
  lexer_.NextToken();
  return true;
}

void AssemblyRun::DefineMacro(const std::string& name, std::string_view parameters) {
  Capture capture;
  capture.kind = FrameKind::Macro;
  capture.name = name;
  capture.listedNumber = listedNumber_;
  bool valid = IsName(name);
  for (std::string& parameter : SplitArguments(parameters)) {
    parameter = common::ToUpperAscii(parameter);
    if (!IsName(parameter)) valid = false;
    capture.parameters.push_back(std::move(parameter));
  }
  // The body is read up to its ENDM all the same, so that it is not taken for code.
  capture_ = std::move(capture);
  if (!valid) {
    capture_->name.clear();
    messageSuffix_ = name;
    ReportAsmError(AsmError::NameExpected);
    return;
  }
  if (macros_.contains(name)) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::NameDefinedTwice);
    return;
  }
  lexer_.NextToken();
}

void AssemblyRun::ExpandMacro(const std::string& name, const MacroDefinition& macro) {
  const std::vector<std::string> arguments = SplitArguments(lexer_.TakeRestOfLine());
  if (arguments.size() > macro.parameters.size()) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::TooManyArguments);
    return;
  }
  if (sources_.depth() >= kMaxFrames) {
    messageSuffix_ = name;
    ReportAsmError(AsmError::NestedTooDeeply);
    return;
  }
  auto frame = std::make_unique<SourceFrame>();
  frame->kind = FrameKind::Macro;
  frame->name = name;
  frame->listedNumber = listedNumber_;
  frame->conditionDepth = conditions_.size();
  frame->expansion.kind = FrameKind::Macro;
  frame->expansion.name = name;
  frame->expansion.body = macro.body;
  for (std::size_t i = 0; i < macro.parameters.size(); ++i)
    frame->expansion.replacements.emplace_back(macro.parameters[i], i < arguments.size() ? arguments[i] : "");
  sources_.Push(std::move(frame));
  lexer_.NextToken();
}

// REPT count, IRP name,<texts>, IRPC name,text: the body up to ENDM is read first, then repeated.
void AssemblyRun::BeginRepetition(const std::string& word) {
  Capture capture;
  capture.kind = FrameKind::Repetition;
  const Word kind = Classify(word);
  capture.name = kind == Word::Rept ? "REPT" : kind == Word::Irp ? "IRP" : "IRPC";
  capture.listedNumber = listedNumber_;
  bool valid = true;
  if (kind == Word::Rept) {
    const std::optional<std::uint16_t> rounds = ReadDirectiveValue();
    capture.rounds = rounds.value_or(0);
    valid = rounds.has_value();
    if (valid) lexer_.SkipRestOfLine();
  } else {
    const std::string rest = WithoutComment(lexer_.TakeRestOfLine());
    const std::size_t comma = rest.find(',');
    capture.roundName = common::ToUpperAscii(WithoutComment(rest.substr(0, comma)));
    std::string texts = comma == std::string::npos ? std::string() : WithoutComment(rest.substr(comma + 1));
    if (texts.size() >= 2 && texts.front() == '<' && texts.back() == '>') texts = texts.substr(1, texts.size() - 2);
    if (kind == Word::Irp) {
      capture.roundTexts = SplitArguments(texts);
    } else {
      for (const char c : texts) capture.roundTexts.emplace_back(1, c);
    }
    capture.rounds = static_cast<int>(capture.roundTexts.size());
    if (!IsName(capture.roundName) || comma == std::string::npos) {
      valid = false;
      messageSuffix_ = capture.roundName;
      ReportAsmError(AsmError::NameExpected);
    }
  }
  if (!valid) capture.rounds = 0;
  capture_ = std::move(capture);
  if (valid) lexer_.NextToken();
}

bool AssemblyRun::CapturesLine(const std::string& line, const RawWords& words) {
  Capture& capture = *capture_;
  if (Classify(words.first) == Word::Endm) {
    if (capture.depth == 0) {
      EndCapture();
      return true;
    }
    --capture.depth;
  } else if (OpensBody(words)) {
    ++capture.depth;
  }
  capture.body.push_back(line);
  return true;
}

void AssemblyRun::EndCapture() {
  Capture capture = std::move(*capture_);
  capture_.reset();
  auto body = std::make_shared<const std::vector<std::string>>(std::move(capture.body));
  if (capture.kind == FrameKind::Macro) {
    if (!capture.name.empty()) macros_[capture.name] = {std::move(capture.parameters), std::move(body)};
    return;
  }
  if (capture.rounds <= 0 || body->empty()) return;
  if (sources_.depth() >= kMaxFrames) {
    messageSuffix_ = capture.name;
    ReportAsmError(AsmError::NestedTooDeeply, RestOfLine::Keep);
    return;
  }
  auto frame = std::make_unique<SourceFrame>();
  frame->kind = FrameKind::Repetition;
  frame->name = capture.name;
  frame->listedNumber = capture.listedNumber;
  frame->conditionDepth = conditions_.size();
  frame->expansion.kind = FrameKind::Repetition;
  frame->expansion.name = capture.name;
  frame->expansion.body = std::move(body);
  frame->expansion.rounds = capture.rounds;
  frame->expansion.roundName = capture.roundName;
  frame->expansion.roundTexts = std::move(capture.roundTexts);
  sources_.Push(std::move(frame));
}

void AssemblyRun::BeginCondition(const std::string& word) {
  bool condition = false;
  bool valid = true;
  if (Classify(word) == Word::If) {
    const std::optional<std::uint16_t> value = ReadDirectiveValue();
    valid = value.has_value();
    condition = value.value_or(0) != 0;
  } else {
    lexer_.NextToken();
    const std::string name = Qualified(lexer_.identText());
    if (lexer_.token() == TokenKind::EndOfLine || lexer_.TokenText() != lexer_.identText()) {
      valid = false;
      ReportAsmError(AsmError::NameExpected);
    } else {
      const bool defined = Defined(name) || macros_.contains(name);
      condition = Classify(word) == Word::Ifdef ? defined : !defined;
    }
  }
  // A condition in error assembles neither branch.
  conditions_.push_back({valid && condition, !valid || condition, false, false, sources_.depth()});
  if (valid) lexer_.NextToken();
}

void AssemblyRun::ContinueCondition(const std::string& word) {
  if (conditions_.empty() || conditions_.back().frames != sources_.depth() || conditions_.back().elseSeen) {
    messageSuffix_ = word;
    ReportAsmError(AsmError::WithoutOpening);
    return;
  }
  Condition& condition = conditions_.back();
  if (Classify(word) == Word::Else) {
    condition.elseSeen = true;
    condition.active = !condition.taken;
    condition.taken = true;
    lexer_.SkipRestOfLine();
    lexer_.NextToken();
    return;
  }
  // ELSEIF: read as tokens only where no branch was taken yet (SkipsLine passes over the others).
  if (condition.taken) {
    condition.active = false;
    lexer_.SkipRestOfLine();
    lexer_.NextToken();
    return;
  }
  const std::optional<std::uint16_t> value = ReadDirectiveValue();
  condition.active = value.value_or(0) != 0;
  condition.taken = condition.active || !value;
  if (value) lexer_.NextToken();
}

void AssemblyRun::EndCondition() {
  if (conditions_.empty() || conditions_.back().frames != sources_.depth()) {
    messageSuffix_ = "ENDIF";
    ReportAsmError(AsmError::WithoutOpening);
    return;
  }
  conditions_.pop_back();
  lexer_.SkipRestOfLine();
  lexer_.NextToken();
}

// A line of a block that is not assembled: only the words that open, divide and close blocks count.
bool AssemblyRun::SkipsLine(const RawWords& words) {
  switch (Classify(words.first)) {
    case Word::If:
    case Word::Ifdef:
    case Word::Ifndef: conditions_.push_back({false, true, false, true, sources_.depth()}); return true;
    case Word::Else: {
      Condition& condition = conditions_.back();
      if (condition.dead || condition.elseSeen || condition.frames != sources_.depth()) return true;
      condition.elseSeen = true;
      condition.active = !condition.taken;
      condition.taken = true;
      return true;
    }
    case Word::Elseif: {
      const Condition& condition = conditions_.back();
      // Its condition is worked out where no branch was taken yet.
      return condition.dead || condition.taken || condition.elseSeen || condition.frames != sources_.depth();
    }
    case Word::Endif:
      if (conditions_.back().frames == sources_.depth()) conditions_.pop_back();
      return true;
    default: return true;
  }
}

void AssemblyRun::IncludeFile() {
  const std::string name = IncludedName(lexer_.TakeRestOfLine());
  messageSuffix_ = name;
  if (name.empty()) {
    ReportAsmError(AsmError::NameExpected);
    return;
  }
  std::size_t includes = 0;
  for (std::size_t i = 0; i < sources_.depth(); ++i)
    if (sources_.frame(i).kind == FrameKind::Include) ++includes;
  if (includes >= kMaxIncludeDepth || sources_.depth() >= kMaxFrames) {
    ReportAsmError(AsmError::NestedTooDeeply);
    return;
  }
  auto frame = std::make_unique<SourceFrame>();
  frame->ownedSource = files_->Open(name, sources_.innermostFile().path, frame->identity, frame->path);
  if (frame->ownedSource == nullptr) {
    ReportAsmError(AsmError::IncludeNotFound);
    return;
  }
  if (sources_.Reading(frame->identity) || frame->identity == textIdentity_) {
    ReportAsmError(AsmError::IncludesItself);
    return;
  }
  messageSuffix_.clear();
  frame->kind = FrameKind::Include;
  frame->name = name;
  frame->source = frame->ownedSource.get();
  frame->conditionDepth = conditions_.size();
  if (keepListing_) Keep({ListedLine::Kind::Note, 0, 0, ' ', 0, 0, 0, 0, 0}, "            Datei " + name);
  sources_.Push(std::move(frame));
  lexer_.NextToken();
}

// LOCAL names: each expansion of the macro gives them names of their own (??0001, ??0002, ...).
void AssemblyRun::DeclareLocalNames() {
  SourceFrame* macro = sources_.innermostMacro();
  const std::vector<std::string> names = SplitArguments(lexer_.TakeRestOfLine());
  if (macro == nullptr) {
    messageSuffix_ = "LOCAL";
    ReportAsmError(AsmError::OnlyInMacro);
    return;
  }
  for (const std::string& name : names) {
    if (!IsName(name)) {
      messageSuffix_ = name;
      ReportAsmError(AsmError::NameExpected);
      return;
    }
    std::string local = std::to_string(++localNames_);
    if (local.size() < 4) local.insert(0, 4 - local.size(), '0');
    macro->expansion.replacements.emplace_back(common::ToUpperAscii(name), "??" + local);
  }
  lexer_.NextToken();
}

// .ASCII, .ASCIZ and .STRING: strings and bytes as in DB, the last two followed by a zero byte.
void AssemblyRun::ReadText(bool zeroTerminated) {
  StartStatement();
  const int errorsBefore = errorCount_;
  ReadExtendedList(1);
  if (zeroTerminated && errorCount_ == errorsBefore) EmitByte(0);
  StartStatement();
}

// A frame of the source stack has handed out its last line (or EXITM ended it).
void AssemblyRun::FrameEnded(const SourceFrame& frame) {
  // Conditional blocks that began in it end with it; left open, that is an error.
  bool open = false;
  while (!conditions_.empty() && conditions_.back().frames >= sources_.depth()) {
    open = open || !conditions_.back().dead;
    conditions_.pop_back();
  }
  if (open && !exiting_) ReportAsmError(AsmError::ConditionNotClosed, RestOfLine::Keep);
  if (frame.kind != FrameKind::Include) return;
  if (frame.source->ReadFailed()) {
    sourceReadFailed_ = true;
    messageSuffix_ = frame.name;
    ReportAsmError(AsmError::SourceNotReadable, RestOfLine::Keep);
  }
  if (keepListing_) Keep({ListedLine::Kind::Note, 0, 0, ' ', 0, 0, 0, 0, 0}, "            Ende " + frame.name);
}

void AssemblyRun::FinishExtendedSource() {
  if (capture_) {
    messageSuffix_ = capture_->name;
    capture_.reset();
    ReportAsmError(AsmError::EndmMissing, RestOfLine::Keep);
  }
  if (!conditions_.empty()) {
    conditions_.clear();
    ReportAsmError(AsmError::ConditionNotClosed, RestOfLine::Keep);
  }
}

bool AssemblyRun::LineFetchedExtended() {
  if (sources_.Nested() && sources_.expandedLines() > expansionLimit_) {
    if (!expansionLimitReported_) {
      expansionLimitReported_ = true;
      messageSuffix_ = std::to_string(expansionLimit_);
      ReportAsmError(AsmError::TooManyExpandedLines, RestOfLine::Keep);
    }
    sources_.EndExpansions();
    return false;
  }
  if (capture_) return !CapturesLine(lexer_.lineText(), ReadRawWords(lexer_.lineText()));
  if (!conditions_.empty() && !conditions_.back().active) return !SkipsLine(ReadRawWords(lexer_.lineText()));
  return true;
}

}  // namespace zam::assembler
