// Guards a program that links several test or benchmark classes: two of its
// sources may not define the same class, struct, union, enum, inline or
// template function at namespace scope (outside an anonymous namespace) with
// different bodies. The linker keeps one of such definitions without a word
// and a test would run the other file's code; this check fails the build
// instead.
//
//   vrc_odrscan <root> <class list> <stamp>
//
// <class list> names one manifest per line (<name>.sources beside it); each
// manifest has "S <source>" and "I <include folder>" lines. Quoted includes
// are followed within <root>/tests and <root>/bench; a header reached from
// several sources counts once. Writes <stamp> and a depfile <stamp>.d listing
// every file read.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Definition {
    std::string kind;
    std::string name;
};

struct Scanned {
    std::vector<Definition> definitions;
    std::vector<std::string> includes;
};

bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isMacroName(const std::string& t)
{
    if (t.size() < 2 || !isIdentStart(t[0]))
        return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_';
    });
}

// Splits a source into tokens: identifiers, numbers, "::" and single
// punctuation characters; drops comments, literals and preprocessor lines
// (keeping the targets of quoted includes).
std::vector<std::string> tokenize(const std::string& s, std::vector<std::string>& includes)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    const size_t n = s.size();
    bool lineStart = true;
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {
            std::string line;
            while (i < n && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    i += 2;
                    continue;
                }
                if (s[i] == '/' && i + 1 < n && s[i + 1] == '*') {
                    const size_t end = s.find("*/", i + 2);
                    i = end == std::string::npos ? n : end + 2;
                    continue;
                }
                if (s[i] == '/' && i + 1 < n && s[i + 1] == '/') {
                    while (i < n && s[i] != '\n')
                        ++i;
                    break;
                }
                line += s[i++];
            }
            size_t p = line.find_first_not_of(" \t", 1);
            if (p != std::string::npos && line.compare(p, 7, "include") == 0) {
                const size_t open = line.find('"', p + 7);
                const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
                if (close != std::string::npos)
                    includes.push_back(line.substr(open + 1, close - open - 1));
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
            continue;
        }
        if (isIdentStart(c)) {
            size_t j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            std::string word = s.substr(i, j - i);
            // Raw string literal: R"delim( ... )delim", with any prefix.
            if (j < n && s[j] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                const size_t paren = s.find('(', j + 1);
                if (paren == std::string::npos) {
                    i = n;
                    continue;
                }
                const std::string close = ")" + s.substr(j + 1, paren - j - 1) + "\"";
                const size_t end = s.find(close, paren + 1);
                i = end == std::string::npos ? n : end + close.size();
                continue;
            }
            tokens.push_back(word);
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i + 1;
            while (j < n) {
                const char d = s[j];
                if (isIdentChar(d) || d == '.' || d == '\'')
                    ++j;
                else if ((d == '+' || d == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E' ||
                                                       s[j - 1] == 'p' || s[j - 1] == 'P'))
                    ++j;
                else
                    break;
            }
            tokens.push_back("0");
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != c) {
                if (s[j] == '\\')
                    ++j;
                else if (s[j] == '\n')
                    break;
                ++j;
            }
            tokens.push_back(c == '"' ? "\"\"" : "''");
            i = j + 1;
            continue;
        }
        if (c == ':' && i + 1 < n && s[i + 1] == ':') {
            tokens.push_back("::");
            i += 2;
            continue;
        }
        tokens.push_back(std::string(1, c));
        ++i;
    }
    return tokens;
}

enum class Scope { Named, Anonymous, Transparent, Closed };

// Skips a template parameter list starting at tokens[i] == "<"; returns the
// index after its closing ">".
size_t skipAngles(const std::vector<std::string>& t, size_t i)
{
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (t[i] == "<")
            ++depth;
        else if (t[i] == ">" && --depth == 0)
            return i + 1;
    }
    return i;
}

bool contains(const std::vector<std::string>& t, size_t from, size_t to, const char* word)
{
    return std::find(t.begin() + from, t.begin() + to, word) != t.begin() + to;
}

// What a statement that opens a brace defines at namespace scope, if anything
// that needs one definition per program. Sets *namespaceName for a named
// namespace, *anonymous for an unnamed one.
bool classify(const std::vector<std::string>& st, Definition& def, Scope& scope,
    std::string& namespaceName)
{
    scope = Scope::Closed;
    if (st.empty())
        return false;
    size_t b = 0;
    if (st[0] == "extern" && st.size() <= 2) {
        scope = Scope::Transparent;
        return false;
    }
    for (size_t i = 0; i < st.size(); ++i) {
        if (st[i] == "namespace") {
            std::string name;
            for (size_t j = i + 1; j < st.size(); ++j)
                name += st[j];
            if (name.empty()) {
                scope = Scope::Anonymous;
            } else {
                scope = Scope::Named;
                namespaceName = name;
            }
            return false;
        }
    }
    bool isTemplate = false;
    bool specialization = false;
    while (b < st.size() && st[b] == "template") {
        isTemplate = true;
        if (b + 2 < st.size() && st[b + 1] == "<" && st[b + 2] == ">")
            specialization = true;
        b = skipAngles(st, b + 1);
    }
    size_t paren = st.size();
    size_t key = st.size();
    for (size_t i = b; i < st.size(); ++i) {
        if (st[i] == "(" && paren == st.size())
            paren = i;
        if ((st[i] == "class" || st[i] == "struct" || st[i] == "union" || st[i] == "enum") &&
            key == st.size())
            key = i;
    }
    if (contains(st, b, st.size(), "typedef"))
        return false;
    if (key < paren) {
        // A type: its name is the last identifier before the base list.
        std::string name;
        int depth = 0;
        for (size_t i = key + 1; i < st.size(); ++i) {
            const std::string& tok = st[i];
            if (tok == "(" || tok == "[")
                ++depth;
            else if (tok == ")" || tok == "]")
                --depth;
            else if (depth == 0 && (tok == ":" || tok == "<"))
                break;
            else if (depth == 0 && isIdentStart(tok[0]) && tok != "class" && tok != "struct" &&
                tok != "final" && tok != "alignas")
                name = tok;
            else if (depth == 0 && tok == "::")
                name += "::";
        }
        if (name.empty() || specialization)
            return false;
        def = { "type", name };
        return true;
    }
    if (paren == st.size())
        return false;
    // A function body: only inline, constexpr and template functions may be
    // defined in several sources; any other pair the linker reports itself.
    if (contains(st, b, paren, "static") || specialization)
        return false;
    for (size_t i = b; i < paren; ++i)
        if (st[i] == "=" && (i == b || st[i - 1] != "operator"))
            return false; // an initializer or a lambda
    if (!isTemplate && !contains(st, b, paren, "inline") && !contains(st, b, paren, "constexpr"))
        return false;
    std::string name;
    for (size_t i = b; i < paren; ++i) {
        if (st[i] == "operator") {
            name.clear();
            for (size_t j = i; j < paren; ++j)
                name += st[j];
            break;
        }
        if (st[i] == "::")
            name += "::";
        else if (isIdentStart(st[i][0]))
            name = (!name.empty() && name.size() >= 2 && name.compare(name.size() - 2, 2, "::") == 0)
                ? name + st[i]
                : st[i];
    }
    if (name.empty())
        return false;
    def = { "function", name };
    return true;
}

Scanned scan(const std::string& text)
{
    Scanned result;
    const std::vector<std::string> tokens = tokenize(text, result.includes);
    std::vector<Scope> scopes;
    std::vector<std::string> names;
    std::vector<std::string> st;
    bool macroCall = false; // st is MACRO(...) so far, and complete
    int parens = 0;
    auto atNamespaceScope = [&] {
        return std::all_of(scopes.begin(), scopes.end(),
            [](Scope s) { return s == Scope::Named || s == Scope::Transparent; });
    };
    for (const std::string& tok : tokens) {
        if (tok == "{") {
            Definition def;
            Scope scope;
            std::string ns;
            const bool recorded = classify(st, def, scope, ns);
            if (recorded && atNamespaceScope()) {
                std::string prefix;
                for (const std::string& n : names)
                    if (!n.empty())
                        prefix += n + "::";
                def.name = prefix + def.name;
                result.definitions.push_back(def);
            }
            scopes.push_back(scope);
            names.push_back(scope == Scope::Named ? ns : std::string());
            st.clear();
            macroCall = false;
            parens = 0;
            continue;
        }
        if (tok == "}") {
            if (!scopes.empty()) {
                scopes.pop_back();
                names.pop_back();
            }
            st.clear();
            macroCall = false;
            parens = 0;
            continue;
        }
        if (tok == ";") {
            st.clear();
            macroCall = false;
            parens = 0;
            continue;
        }
        // A macro call with no semicolon (Q_DECLARE_METATYPE(T)) ends there.
        if (macroCall && isIdentStart(tok[0])) {
            st.clear();
            macroCall = false;
        }
        st.push_back(tok);
        if (tok == "(")
            ++parens;
        else if (tok == ")" && --parens == 0 && st.size() >= 3 && isMacroName(st[0]) && st[1] == "(")
            macroCall = true;
    }
    return result;
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string normalize(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    std::string part;
    while (std::getline(in, part, '/')) {
        if (part.empty() || part == ".")
            continue;
        if (part == ".." && !parts.empty())
            parts.pop_back();
        else
            parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out;
}

bool exists(const std::string& path)
{
    std::ifstream in(path);
    return static_cast<bool>(in);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <root> <class list> <stamp>\n", argv[0]);
        return 2;
    }
    const std::string root = normalize(argv[1]);
    const std::string listPath = argv[2];
    const std::string stamp = argv[3];
    auto inScope = [&](const std::string& path) {
        return path.compare(0, root.size() + 7, root + "/tests/") == 0 ||
            path.compare(0, root.size() + 7, root + "/bench/") == 0;
    };

    std::string listText;
    if (!readFile(listPath, listText)) {
        std::fprintf(stderr, "cannot read %s\n", listPath.c_str());
        return 2;
    }
    std::vector<std::string> sources;
    std::vector<std::string> folders;
    std::set<std::string> read;
    std::stringstream classes(listText);
    std::string name;
    while (std::getline(classes, name)) {
        if (name.empty())
            continue;
        const std::string manifest = folderOf(listPath) + "/" + name + ".sources";
        std::string text;
        if (!readFile(manifest, text)) {
            std::fprintf(stderr, "cannot read %s\n", manifest.c_str());
            return 2;
        }
        std::stringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.size() < 3)
                continue;
            const std::string path = normalize(line.substr(2));
            if (line[0] == 'S' && path.size() > 4 && path.compare(path.size() - 4, 4, ".cpp") == 0)
                sources.push_back(path);
            else if (line[0] == 'I' && inScope(path + "/"))
                folders.push_back(path);
        }
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());

    // Every file the program's sources reach, each scanned once.
    std::map<std::string, std::set<std::string>> definedIn; // "kind name" -> files
    std::vector<std::string> pending(sources.begin(), sources.end());
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        if (!read.insert(path).second)
            continue;
        std::string text;
        if (!readFile(path, text)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        const Scanned scanned = scan(text);
        for (const Definition& d : scanned.definitions)
            definedIn[d.kind + " " + d.name].insert(path);
        for (const std::string& inc : scanned.includes) {
            std::vector<std::string> candidates { normalize(folderOf(path) + "/" + inc) };
            for (const std::string& f : folders)
                candidates.push_back(normalize(f + "/" + inc));
            for (const std::string& c : candidates) {
                if (inScope(c) && exists(c)) {
                    pending.push_back(c);
                    break;
                }
            }
        }
    }

    int clashes = 0;
    for (const auto& entry : definedIn) {
        if (entry.second.size() < 2)
            continue;
        ++clashes;
        std::fprintf(stderr, "error: %s is defined in", entry.first.c_str());
        for (const std::string& f : entry.second)
            std::fprintf(stderr, " %s", f.c_str());
        std::fprintf(stderr, "\n");
    }
    if (clashes) {
        std::fprintf(stderr,
            "%d name(s) defined in more than one source of one program (%s): the linker "
            "would keep one definition for all. Rename one, or put it in an anonymous "
            "namespace.\n",
            clashes, listPath.c_str());
        return 1;
    }

    std::ofstream dep(stamp + ".d");
    dep << stamp << ":";
    for (const std::string& f : read)
        dep << " \\\n  " << f;
    dep << "\n";
    std::ofstream(stamp) << read.size() << " files checked\n";
    return 0;
}
