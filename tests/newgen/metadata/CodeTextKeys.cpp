/*
 * Collects the literal text keys that C++ sources hand to text lookups, working on tokens rather
 * than a real parse. Each .h and .cpp file under the given folders becomes a SourceFile with its
 * brackets, bindings, definitions and structs; then its includes decide which other files it sees.
 * From two known lookup names, the knowledge of which parameters and fields carry a key spreads
 * through wrappers and assignments until nothing new turns up. A last pass gathers the literals
 * found in those places. Each stage reads what the earlier ones left, so their order is fixed.
 */
#include "tests/newgen/metadata/CodeTextKeys.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// ---------------------------------------------------------------- tokens

struct Token {
  // Other stands for numbers and character literals. Their values are dropped, but the token stays
  // so that argument counts and positions come out right.
  enum Kind { Ident, String, Punct, Other } kind;
  std::string text;  // a string literal's value, escapes undone
};

using Tokens = std::vector<Token>;

// The cast is needed because std::isalpha is undefined for negative values, and bytes of UTF-8
// text are negative where char is signed.
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads a quoted literal starting at s[i] == quote; returns its value.
std::string readQuoted(const std::string& s, std::size_t& i, char quote) {
  std::string value;
  for (++i; i < s.size() && s[i] != quote; ++i) {
    // A backslash that is the very last character has nothing to escape and is kept as it is.
    if (s[i] != '\\' || i + 1 >= s.size()) {
      value += s[i];
      continue;
    }
    // An escaped quote or backslash takes the default branch and merely loses the backslash in
    // front of it.
    switch (char e = s[++i]) {
      case 'n': value += '\n'; break;
      case 't': value += '\t'; break;
      case 'r': value += '\r'; break;
      case '0': value += '\0'; break;
      default: value += e; break;
    }
  }
  // Steps past the closing quote. After an unterminated literal i is one beyond s.size(), which
  // still ends the loop in tokenize.
  ++i;
  return value;
}

// Comments, preprocessor lines and whitespace leave no token, so the later steps can compare
// neighbours by index alone. lineStart survives leading blanks, which lets an indented # count as
// a directive while a # after code does not.
Tokens tokenize(const std::string& s) {
  Tokens out;
  bool lineStart = true;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' && lineStart) {  // a preprocessor line, continued lines too
      while (i < s.size() && !(s[i] == '\n' && s[i - 1] != '\\')) ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const auto end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
    } else if (c == '"') {
      lineStart = false;
      std::string value = readQuoted(s, i, '"');
      // Neighbouring literals are one.
      if (!out.empty() && out.back().kind == Token::String) {
        out.back().text += value;
      } else {
        out.push_back({Token::String, std::move(value)});
      }
    } else if (c == '\'') {
      lineStart = false;
      readQuoted(s, i, '\'');
      out.push_back({Token::Other, "'"});
    } else if (identStart(c)) {
      lineStart = false;
      const std::size_t start = i;
      while (i < s.size() && identChar(s[i])) ++i;
      std::string word = s.substr(start, i - start);
      if (i < s.size() && s[i] == '"' && (word == "R" || word == "u8R" || word == "LR")) {  // a raw literal
        // For R"x(a"b)x" the delimiter x makes close )x", so the quote inside the text does not
        // end the literal. Nothing is unescaped here, unlike in readQuoted.
        const auto open = s.find('(', i);
        const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
        const auto end = s.find(close, open);
        out.push_back({Token::String, s.substr(open + 1, end - open - 1)});
        i = end + close.size();
      } else if (i < s.size() && s[i] == '"' && (word == "u8" || word == "L" || word == "u" || word == "U")) {
        continue;  // the prefix of the literal that follows
      } else {
        out.push_back({Token::Ident, std::move(word)});
      }
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      lineStart = false;
      while (i < s.size() && (identChar(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
      // The whole number is swallowed as one token, digit separators included, so 1'000 does not
      // open a character literal.
      out.push_back({Token::Other, "0"});
    } else {
      lineStart = false;
      // Joining these keeps later tests for single characters exact: a lone = is not part of == or
      // <=, and a lone : is not half of a ::, which matters when literalsOf looks for the colon of
      // a choice.
      if (s.compare(i, 2, "::") == 0 || s.compare(i, 2, "->") == 0 || s.compare(i, 2, "==") == 0 ||
          s.compare(i, 2, "!=") == 0 || s.compare(i, 2, "<=") == 0 || s.compare(i, 2, ">=") == 0 ||
          s.compare(i, 2, "+=") == 0) {
        out.push_back({Token::Punct, s.substr(i, 2)});
        i += 2;
      } else {
        out.push_back({Token::Punct, std::string(1, c)});
        ++i;
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------- one file

struct Range {
  std::size_t begin = 0, end = 0;  // [begin, end)
  std::size_t size() const { return end - begin; }
};

// params has one entry per parameter, empty where no name is found, because an index into it
// becomes the argument position of the key at the calls.
struct Definition {
  std::string name;
  bool freeInSource = false;  // unqualified in a .cpp: not reached as x.name()
  std::vector<std::string> params;
  Range body;
};

// Fields stay in declaration order, since a brace row is matched to them by position. A field with
// an initialiser may be left out of a row.
struct StructFields {
  struct Field {
    std::string name;
    bool text = false;  // a string type
    std::optional<Range> initialiser;
  };
  std::string name;
  std::vector<Field> fields;
};

bool isPunct(const Token& t, std::string_view p) { return t.kind == Token::Punct && t.text == p; }
bool isIdent(const Token& t, std::string_view w) { return t.kind == Token::Ident && t.text == w; }

// The Ranges kept here are indices into t, so t must not change once they are computed.
// matchBrackets has to run before the three find methods, which all jump from bracket to bracket
// through match.
struct SourceFile {
  std::string path;
  std::string stem;                   // the path without extension and "+part"
  std::vector<std::string> includes;  // as written: "folder/File.h"
  std::set<std::string> visible;      // stems of this file and all it includes
  Tokens t;
  std::vector<std::size_t> match;  // for each bracket, its partner
  std::vector<Definition> definitions;
  std::vector<StructFields> structs;
  std::map<std::string, std::vector<Range>> bindings;  // name = expression;

  bool open(std::size_t i) const { return isPunct(t[i], "(") || isPunct(t[i], "[") || isPunct(t[i], "{"); }

  void matchBrackets() {
    // t.size() stands for "no partner", so match[i] has to be compared with it before it is used
    // as an index. A stray closing bracket keeps that value.
    match.assign(t.size(), t.size());
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (open(i)) {
        stack.push_back(i);
      } else if (isPunct(t[i], ")") || isPunct(t[i], "]") || isPunct(t[i], "}")) {
        if (stack.empty()) continue;
        match[i] = stack.back();
        match[stack.back()] = i;
        stack.pop_back();
      }
    }
  }

  // The parts of r split at its own commas (or another separator).
  std::vector<Range> split(Range r, std::string_view separator = ",") const {
    std::vector<Range> parts;
    std::size_t start = r.begin;
    for (std::size_t i = r.begin; i < r.end; ++i) {
      // Jumps over a nested group, so f(a, g(b, c)) has two arguments and not three.
      if (open(i) && match[i] < r.end) {
        i = match[i];
      } else if (isPunct(t[i], separator)) {
        parts.push_back({start, i});
        start = i + 1;
      }
    }
    // An empty range gives no parts, so f() has no arguments, while a trailing separator gives an
    // empty last part.
    if (start < r.end || !parts.empty()) parts.push_back({start, r.end});
    return parts;
  }

  // The arguments of the call whose "(" is at `paren`.
  std::vector<Range> arguments(std::size_t paren) const {
    if (match[paren] >= t.size()) return {};
    return split({paren + 1, match[paren]});
  }

  // Without the wrappers that hand a value on unchanged: parentheses,
  // std::move(x), std::string(x), std::string_view(x), *x, x.c_str().
  Range unwrapped(Range r) const {
    // Repeats because wrappers nest: std::string(key).c_str() first loses its last four tokens,
    // then the std::string around key. Requiring the bracket to close at r.end - 1 keeps (a) + (b)
    // from being cut at its outer brackets.
    for (bool changed = true; changed && r.size() > 0;) {
      changed = false;
      if (isPunct(t[r.begin], "*") || isPunct(t[r.begin], "&")) {
        ++r.begin, changed = true;
      } else if (isPunct(t[r.begin], "(") && match[r.begin] == r.end - 1) {
        r = {r.begin + 1, r.end - 1}, changed = true;
      } else if (r.size() >= 5 && isIdent(t[r.begin], "std") && isPunct(t[r.begin + 1], "::") &&
                 (isIdent(t[r.begin + 2], "move") || isIdent(t[r.begin + 2], "string") ||
                  isIdent(t[r.begin + 2], "string_view")) &&
                 isPunct(t[r.begin + 3], "(") && match[r.begin + 3] == r.end - 1) {
        r = {r.begin + 4, r.end - 1}, changed = true;
      } else if (r.size() >= 5 && isPunct(t[r.end - 1], ")") && isPunct(t[r.end - 2], "(") &&
                 isIdent(t[r.end - 3], "c_str") && isPunct(t[r.end - 4], ".")) {
        r.end -= 4, changed = true;
      }
    }
    return r;
  }

  std::optional<std::string> nameOf(Range r) const {
    r = unwrapped(r);
    if (r.size() == 1 && t[r.begin].kind == Token::Ident) return t[r.begin].text;
    return std::nullopt;
  }

  // The field read by "x.field" or "x->field".
  std::optional<std::string> fieldOf(Range r) const {
    r = unwrapped(r);
    if (r.size() < 3 || t[r.end - 1].kind != Token::Ident) return std::nullopt;
    if (!isPunct(t[r.end - 2], ".") && !isPunct(t[r.end - 2], "->")) return std::nullopt;
    // Brackets and operators rule the expression out: row.title gives title, while rows[0].title
    // and a + b.title give nothing.
    for (std::size_t i = r.begin; i < r.end; ++i)
      if (t[i].kind == Token::Punct && !(t[i].text == "." || t[i].text == "->" || t[i].text == "::")) return std::nullopt;
    return t[r.end - 1].text;
  }

  // The literals an expression can be: a literal, a named constant or local
  // name bound to literals, or a choice between them.
  std::optional<std::set<std::string>> literalsOf(Range r, int depth = 0) const {
    r = unwrapped(r);
    // The depth limit ends circles such as a = b; b = a, which would otherwise recurse for ever.
    // nullopt means "not known to be a text", and the matching of brace tables relies on that.
    if (r.size() == 0 || depth > 3) return std::nullopt;
    if (r.size() == 1 && t[r.begin].kind == Token::String) return std::set<std::string>{t[r.begin].text};
    if (auto name = nameOf(r)) {
      auto it = bindings.find(*name);
      if (it == bindings.end()) return std::nullopt;
      std::optional<std::set<std::string>> all;
      // Bindings are kept by bare name for the whole file, without scopes, so the values of all of
      // them are joined. One that leads to no literal is skipped and does not spoil the others.
      for (const Range& bound : it->second) {
        if (auto values = literalsOf(bound, depth + 1)) {
          if (!all) all.emplace();
          all->merge(*values);
        }
      }
      return all;
    }
    // cond ? a : b
    const auto question = split(r, "?");
    if (question.size() < 2) return std::nullopt;
    const Range branches{question[1].begin, r.end};
    std::size_t nested = 0;
    // Looks for the colon that belongs to the first question mark. In a ? b ? "x" : "y" : "z" the
    // second ? raises nested to 1, the first colon brings it back to 0 and the second one matches.
    // The branches are then b ? "x" : "y" and "z", and the result is x, y and z.
    for (std::size_t i = branches.begin; i < branches.end; ++i) {
      if (open(i) && match[i] < branches.end) {
        i = match[i];
      } else if (isPunct(t[i], "?")) {
        ++nested;
      } else if (isPunct(t[i], ":") && nested-- == 0) {
        std::optional<std::set<std::string>> all;
        for (Range branch : {Range{branches.begin, i}, Range{i + 1, branches.end}}) {
          if (auto values = literalsOf(branch, depth + 1)) {
            if (!all) all.emplace();
            all->merge(*values);
          }
        }
        return all;
      }
    }
    return std::nullopt;
  }

  // The end of the statement or declaration that starts at i.
  std::size_t statementEnd(std::size_t i) const {
    // Groups are skipped whole, so the comma in name = f(a, b); does not end it. Stopping at a
    // comma or closing bracket makes this work for default arguments and lists of declarators too.
    for (; i < t.size(); ++i) {
      if (open(i) && match[i] < t.size()) {
        i = match[i];
      } else if (isPunct(t[i], ";") || isPunct(t[i], ",") || isPunct(t[i], ")") || isPunct(t[i], "}")) {
        return i;
      }
    }
    return t.size();
  }

  void findBindings() {
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
      // Takes in initialisers, later assignments, default arguments and assignments to members
      // alike, since in each an identifier stands right before the =.
      if (isPunct(t[i], "=") && t[i - 1].kind == Token::Ident && !isPunct(t[i + 1], "=")) {
        bindings[t[i - 1].text].push_back({i + 1, statementEnd(i + 1)});
      }
    }
  }

  // Keeps if (x) { and its like from being taken for the definition of a function called if.
  static bool controlWord(const std::string& w) {
    static const std::set<std::string> words = {"if", "for", "while", "switch", "catch", "return", "sizeof",
                                                "decltype", "alignas", "static_assert", "noexcept", "requires"};
    return words.count(w) > 0;
  }

  // The last word of each declared parameter.
  std::vector<std::string> parameters(Range r) const {
    std::vector<std::string> names;
    for (Range part : split(r)) {
      // Cuts off a default value first, so that const std::string& key = "x" ends in key. A bare
      // int adds an empty name below, which keeps the positions after it right.
      for (std::size_t i = part.begin; i < part.end; ++i)
        if (isPunct(t[i], "=")) part.end = i;
      if (part.size() >= 2 && t[part.end - 1].kind == Token::Ident) {
        names.push_back(t[part.end - 1].text);
      } else {
        names.emplace_back();
      }
    }
    return names;
  }

  // Works backwards from each {, past qualifiers and a trailing return type, to the ) of a
  // parameter list and then to what stands before its (. A name there makes a function, and a
  // capture list after "name =" makes a named lambda; other braces are passed over.
  void findDefinitions() {
    static const std::set<std::string> qualifiers = {"const", "override", "noexcept", "final", "mutable", "volatile"};
    for (std::size_t i = 1; i < t.size(); ++i) {
      if (!isPunct(t[i], "{") || match[i] >= t.size()) continue;
      std::size_t j = i - 1;
      while (j > 0 && t[j].kind == Token::Ident && qualifiers.count(t[j].text)) --j;
      // A trailing return type.
      for (std::size_t k = j, steps = 0; k > 0 && steps < 12; --k, ++steps) {
        if (isPunct(t[k], "->")) {
          j = k - 1;
          while (j > 0 && t[j].kind == Token::Ident && qualifiers.count(t[j].text)) --j;
          break;
        }
        if (!(t[k].kind == Token::Ident || isPunct(t[k], "::") || isPunct(t[k], "<") || isPunct(t[k], ">") ||
              isPunct(t[k], "*") || isPunct(t[k], "&") || isPunct(t[k], ",")))
          break;
      }
      if (!isPunct(t[j], ")") || match[j] >= t.size() || match[j] == 0) continue;
      const std::size_t paren = match[j];
      Definition d;
      d.params = parameters({paren + 1, j});
      d.body = {i + 1, match[i]};
      const Token& before = t[paren - 1];
      if (before.kind == Token::Ident && !controlWord(before.text)) {
        d.name = before.text;
        // Class::name in a .cpp can be called as x.name(), so it is not marked. The mark later
        // keeps a file's own text(key) from being matched by row.text(key).
        d.freeInSource = path.ends_with(".cpp") && !(paren >= 2 && isPunct(t[paren - 2], "::"));
      } else if (isPunct(before, "]") && match[paren - 1] >= 2 && isPunct(t[match[paren - 1] - 1], "=") &&
                 t[match[paren - 1] - 2].kind == Token::Ident) {
        d.name = t[match[paren - 1] - 2].text;  // a lambda kept under a name
        d.freeInSource = true;
      } else {
        continue;
      }
      definitions.push_back(std::move(d));
    }
  }

  void findStructs() {
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
      if (!(isIdent(t[i], "struct") || isIdent(t[i], "class")) || t[i + 1].kind != Token::Ident) continue;
      std::size_t brace = i + 2;
      // Meeting one of these before a { means a forward declaration, a use in a signature or a
      // template parameter rather than a definition.
      while (brace < t.size() && !isPunct(t[brace], "{") && !isPunct(t[brace], ";") && !isPunct(t[brace], "(") &&
             !isPunct(t[brace], ")") && !isPunct(t[brace], ">"))
        ++brace;
      if (brace >= t.size() || !isPunct(t[brace], "{") || match[brace] >= t.size()) continue;
      StructFields s{t[i + 1].text, {}};
      for (Range member : split({brace + 1, match[brace]}, ";")) {
        // Data members only: no parentheses before an initialiser.
        bool data = member.size() >= 2;
        for (std::size_t k = member.begin; k < member.end && data; ++k) {
          if (isPunct(t[k], "=") || isPunct(t[k], "{")) break;
          if (isPunct(t[k], "(") || isPunct(t[k], ":") || isIdent(t[k], "static") || isIdent(t[k], "using") ||
              isIdent(t[k], "struct") || isIdent(t[k], "class") || isIdent(t[k], "enum") || isIdent(t[k], "friend"))
            data = false;
        }
        if (!data) continue;
        bool text = false;
        for (std::size_t k = member.begin; k < member.end; ++k) {
          if (isPunct(t[k], "=") || isPunct(t[k], "{")) break;
          text |= isIdent(t[k], "string") || isIdent(t[k], "char") || isIdent(t[k], "string_view");
        }
        // One type can declare several fields: std::string a, b = "x"; gives a and b, both text,
        // with an initialiser for b.
        for (Range declarator : split(member)) {
          std::size_t end = declarator.end;
          std::optional<Range> initialiser;
          for (std::size_t k = declarator.begin; k < declarator.end; ++k) {
            if (isPunct(t[k], "=")) {
              end = k, initialiser = Range{k + 1, declarator.end};
              break;
            }
            if (isPunct(t[k], "{")) {
              end = k, initialiser = Range{k + 1, match[k]};
              break;
            }
          }
          if (end > declarator.begin && t[end - 1].kind == Token::Ident)
            s.fields.push_back({t[end - 1].text, text, initialiser});
        }
      }
      if (!s.fields.empty()) structs.push_back(std::move(s));
    }
  }

  bool mentions(const std::string& word) const {
    return std::any_of(t.begin(), t.end(), [&](const Token& k) { return isIdent(k, word); });
  }
};

// "folder/File+Part.cpp" -> "folder/File": a class's part files share its header.
std::string stemOf(std::string path) {
  if (const auto dot = path.rfind('.'); dot != std::string::npos) path.erase(dot);
  // Without a slash rfind gives npos, and npos + 1 is 0, so the search for + then starts at the
  // beginning of the path.
  if (const auto plus = path.find('+', path.rfind('/') + 1); plus != std::string::npos) path.erase(plus);
  return path;
}

// Works on the raw text because tokenize drops preprocessor lines. The 10 is the length of the
// searched prefix, opening quote included. Includes in angle brackets do not match and are not
// followed.
std::vector<std::string> includesOf(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find("#include \"");
    if (at == std::string::npos) continue;
    const auto end = line.find('"', at + 10);
    if (end != std::string::npos) found.push_back(line.substr(at + 10, end - at - 10));
  }
  return found;
}

// A file that cannot be opened gives an empty string, and so a SourceFile without tokens.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Folders are taken relative to sourceDir, and one that does not exist is skipped without a
// report. The paths of the files are relative as well, in the form in which includes are written;
// the walk through the includes looks files up by that form.
CodeTextKeys readCodeTextKeys(const std::string& sourceDir, const std::vector<std::string>& folders) {
  CodeTextKeys out;
  std::vector<SourceFile> files;
  for (const std::string& folder : folders) {
    const std::filesystem::path root = std::filesystem::path(sourceDir) / folder;
    if (!std::filesystem::is_directory(root)) continue;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") paths.push_back(entry.path());
    // The directory iterator gives no fixed order; sorting makes each run handle the files of a
    // folder in the same one.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      SourceFile f;
      f.path = std::filesystem::relative(path, sourceDir).string();
      f.stem = stemOf(f.path);
      const std::string text = readFile(path);
      f.includes = includesOf(text);
      f.t = tokenize(text);
      f.matchBrackets();
      f.findBindings();
      f.findDefinitions();
      f.findStructs();
      files.push_back(std::move(f));
    }
  }
  // What each file sees: itself and all it includes, through other headers too.
  {
    // Points into files, as keyTables does further down, so files must not grow from here on.
    std::map<std::string, const SourceFile*> byPath;
    for (const SourceFile& f : files) byPath[f.path] = &f;
    for (SourceFile& f : files) {
      std::vector<std::string> todo = f.includes;
      std::set<std::string> seen;
      f.visible.insert(f.stem);
      while (!todo.empty()) {
        const std::string next = todo.back();
        todo.pop_back();
        // Headers may include each other in a circle; a path already handled is not followed
        // again.
        if (!seen.insert(next).second) continue;
        // Recording the stem means that including a/B.h also makes the definitions in a/B.cpp and
        // a/B+Part.cpp visible. It is added even for a header outside the scanned folders, whose
        // own includes are then not followed.
        f.visible.insert(stemOf(next));
        if (auto it = byPath.find(next); it != byPath.end())
          todo.insert(todo.end(), it->second->includes.begin(), it->second->includes.end());
      }
    }
  }

  // Lookup name -> the stem of the file that defines it, marked when it is a
  // free function of that file ("" the platform's, seen everywhere) -> its
  // key parameters.
  static const std::string kFree = " (free)";
  std::map<std::string, std::map<std::string, std::set<std::size_t>>> lookups;
  std::set<std::string>& keyFields = out.keyFields;
  // The two starting points, each with its key as argument 0.
  lookups["getLocalizableStringForKey_withTable"][""] = {0};
  lookups["localizedStringForKey_value_table"][""] = {0};
  // Callables from a text to a text are lookups too: names declared as
  // std::function<std::string(std::string_view)> or an alias of it.
  std::set<std::string> lookupTypes;
  // With std::function<std::string(std::string_view)> at token 0, the ( is token 7, its partner 11
  // and the > 12, so 13 is returned, where a declared name may follow. 0 can mean "no match"
  // because a real end always lies beyond i.
  auto textFunctionAt = [](const SourceFile& f, std::size_t i) -> std::size_t {  // the end, or 0
    if (!(i + 8 < f.t.size() && isIdent(f.t[i], "std") && isIdent(f.t[i + 2], "function") && isPunct(f.t[i + 3], "<") &&
          isIdent(f.t[i + 4], "std") && isIdent(f.t[i + 6], "string") && isPunct(f.t[i + 7], "(")))
      return 0;
    const std::size_t close = f.match[i + 7];
    if (close + 1 >= f.t.size() || !isPunct(f.t[close + 1], ">") || f.split({i + 8, close}).size() != 1) return 0;
    for (std::size_t k = i + 8; k < close; ++k)
      if (isIdent(f.t[k], "string") || isIdent(f.t[k], "string_view")) return close + 2;
    return 0;
  };
  for (const SourceFile& f : files)
    for (std::size_t i = 0; i + 3 < f.t.size(); ++i)
      if (isIdent(f.t[i], "using") && f.t[i + 1].kind == Token::Ident && isPunct(f.t[i + 2], "=") && textFunctionAt(f, i + 3))
        lookupTypes.insert(f.t[i + 1].text);
  // Runs after the aliases of all files are known, since an alias may be declared in a file later
  // in the list. The declared variable, field or parameter is entered as a lookup with its key at
  // position 0.
  for (const SourceFile& f : files) {
    for (std::size_t i = 0; i + 1 < f.t.size(); ++i) {
      std::size_t k = textFunctionAt(f, i);
      if (!k && f.t[i].kind == Token::Ident && lookupTypes.count(f.t[i].text) && (i == 0 || !isPunct(f.t[i - 1], "using"))) k = i + 1;
      if (!k) continue;
      while (k < f.t.size() && (isIdent(f.t[k], "const") || isPunct(f.t[k], "&") || isPunct(f.t[k], "*"))) ++k;
      if (k + 1 < f.t.size() && f.t[k].kind == Token::Ident &&
          (isPunct(f.t[k + 1], "=") || isPunct(f.t[k + 1], ";") || isPunct(f.t[k + 1], ",") || isPunct(f.t[k + 1], ")") ||
           isPunct(f.t[k + 1], "{")))
        lookups[f.t[k].text][f.stem].insert(0);
    }
  }
  // Joins the key positions from the homes of this name that f can see, so methods of the same
  // name in unrelated classes stay apart. An empty set means that the call is no lookup. The
  // result is a copy, so a callback may add to lookups while the positions are walked.
  auto positionsSeenFrom = [&lookups](const SourceFile& f, std::size_t call) {
    std::set<std::size_t> positions;
    auto it = lookups.find(f.t[call].text);
    if (it == lookups.end()) return positions;
    const bool memberCall = call > 0 && (isPunct(f.t[call - 1], ".") || isPunct(f.t[call - 1], "->"));
    for (const auto& [home, at] : it->second) {
      const bool free = home.ends_with(kFree);
      if (free && memberCall) continue;
      const std::string stem = free ? home.substr(0, home.size() - kFree.size()) : home;
      if (stem.empty() || f.visible.count(stem)) positions.insert(at.begin(), at.end());
    }
    return positions;
  };
  // Every call of a lookup in r of f: the key argument.
  auto forEachLookupCall = [&](const SourceFile& f, Range r, auto&& act) {
    for (std::size_t i = r.begin; i + 1 < r.end; ++i) {
      if (f.t[i].kind != Token::Ident || !isPunct(f.t[i + 1], "(")) continue;
      const auto positions = positionsSeenFrom(f, i);
      if (positions.empty()) continue;
      const auto args = f.arguments(i + 1);
      for (std::size_t p : positions)
        if (p < args.size()) act(args[p]);
    }
  };
  // Every "x.field = value" and "x->field = value" in r.
  auto forEachFieldAssignment = [](const SourceFile& f, Range r, auto&& act) {
    for (std::size_t i = std::max<std::size_t>(r.begin, 2); i + 1 < r.end; ++i) {
      if (!isPunct(f.t[i], "=") || f.t[i - 1].kind != Token::Ident) continue;
      if (isPunct(f.t[i - 2], ".") || isPunct(f.t[i - 2], "->"))
        act(f.t[i - 1].text, Range{i + 1, f.statementEnd(i + 1)});
    }
  };
  // Counting is enough to notice progress: the sets only grow, so an equal count means that a
  // round added nothing.
  auto found = [&lookups, &keyFields] {
    std::size_t n = keyFields.size();
    for (const auto& [name, homes] : lookups)
      for (const auto& [stem, at] : homes) n += at.size();
    return n;
  };

  // The lookups and key fields, until nothing new is found.
  for (std::size_t before = 0; before != found();) {
    // One round can enable the next. If label(int n, const std::string& key) hands key to a known
    // lookup, label becomes a lookup with position 1. A call label(3, row.title) in some body then
    // makes title a key field, and a function that assigns its parameter to x.title becomes a
    // lookup for that parameter too.
    before = found();
    for (const SourceFile& f : files) {
      for (const Definition& d : f.definitions) {
        auto keyParameter = [&](Range value) {
          if (auto name = f.nameOf(value)) {
            const auto at = std::find(d.params.begin(), d.params.end(), *name);
            if (at != d.params.end())
              lookups[d.name][d.freeInSource ? f.stem + kFree : f.stem].insert(static_cast<std::size_t>(at - d.params.begin()));
          }
        };
        forEachLookupCall(f, d.body, [&](Range key) {
          keyParameter(key);
          if (auto field = f.fieldOf(key)) keyFields.insert(*field);
        });
        forEachFieldAssignment(f, d.body, [&](const std::string& field, Range value) {
          if (keyFields.count(field)) keyParameter(value);
        });
      }
    }
  }
  // The homes have done their work in resolving calls; the result joins the positions of all
  // functions of the same name.
  for (const auto& [name, homes] : lookups)
    for (const auto& [stem, at] : homes) out.lookups[name].insert(at.begin(), at.end());

  // Records the file in which the key is used, not the one that defines the lookup. Unknown values
  // and empty texts are left out.
  auto add = [&out](const SourceFile& f, const std::optional<std::set<std::string>>& values) {
    if (!values) return;
    for (const std::string& v : *values)
      if (!v.empty()) out.keys.emplace(v, f.path);
  };
  std::vector<std::pair<const SourceFile*, const StructFields*>> keyTables;
  for (const SourceFile& f : files) {
    for (const StructFields& s : f.structs) {
      bool keys = false;
      for (const auto& field : s.fields) {
        if (!keyFields.count(field.name)) continue;
        keys = true;
        if (field.initialiser) add(f, f.literalsOf(*field.initialiser));  // the field's default
      }
      if (keys) keyTables.emplace_back(&f, &s);
    }
  }

  for (const SourceFile& f : files) {
    // Takes in the whole file and not just function bodies, so tables and initialisers at
    // namespace scope count as well.
    const Range all{0, f.t.size()};
    // Literal keys of lookup calls, and literal defaults of key parameters
    // where a lookup is declared.
    forEachLookupCall(f, all, [&](Range key) {
      add(f, f.literalsOf(key));
      // In a declaration such as title(std::string_view key = "x") the range is the whole
      // parameter. At least two tokens must stand before the =, so a plain x = "a" passed as an
      // argument is not read as a default.
      for (std::size_t k = key.begin; k < key.end; ++k)
        if (isPunct(f.t[k], "=") && k - key.begin >= 2 && f.t[k - 1].kind == Token::Ident)
          add(f, f.literalsOf({k + 1, key.end}));
    });
    // Literals assigned to key fields.
    forEachFieldAssignment(f, all, [&](const std::string& field, Range value) {
      if (keyFields.count(field)) add(f, f.literalsOf(value));
    });
    // Brace tables of a struct with key fields: {value, value, ...} where
    // every text field holds a text and no other field does.
    for (const auto& [home, s] : keyTables) {
      // A row does not say which struct it fills, so a file is searched when it both sees the
      // struct and names it somewhere.
      if (!f.visible.count(home->stem) || !f.mentions(s->name)) continue;
      const std::size_t total = s->fields.size();
      const std::size_t required = static_cast<std::size_t>(
          std::count_if(s->fields.begin(), s->fields.end(), [](const auto& field) { return !field.initialiser; }));
      for (std::size_t i = 0; i < f.t.size(); ++i) {
        if (!isPunct(f.t[i], "{") || f.match[i] >= f.t.size()) continue;
        // A member's new value is of the member's type, not a table row.
        if (i >= 3 && isPunct(f.t[i - 1], "=") && (isPunct(f.t[i - 3], ".") || isPunct(f.t[i - 3], "->"))) continue;
        const auto parts = f.split({i + 1, f.match[i]});
        // Fields with an initialiser may be left out: with three fields, one of them defaulted,
        // rows of two or three values pass. The minimum of two keeps a lone {"x"} from being read
        // as a row.
        if (parts.size() < std::max<std::size_t>(required, 2) || parts.size() > total) continue;
        bool fits = true;
        // With a text field and then a number, {"Save", 3} fits and {3, "Save"} does not; a ;
        // gives away a block of code. A list around several rows fails on a text field, but its
        // inner rows are still reached as i moves on.
        for (std::size_t p = 0; p < parts.size() && fits; ++p) {
          for (std::size_t k = parts[p].begin; k < parts[p].end && fits; ++k) fits = !isPunct(f.t[k], ";");
          const bool holdsText = f.literalsOf(parts[p]).has_value();
          fits = fits && (s->fields[p].text ? holdsText : !holdsText);
        }
        if (!fits) continue;
        for (std::size_t p = 0; p < parts.size(); ++p)
          if (keyFields.count(s->fields[p].name)) {
            add(f, f.literalsOf(parts[p]));
          }
      }
    }
  }
  return out;
}
