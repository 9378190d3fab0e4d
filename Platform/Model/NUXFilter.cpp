/*
 * Turns filter text into a tree of nodes and evaluates that tree against rows. The parser cuts the
 * text into tokens and builds nodes by recursive descent; its outcome holds only names, depends on
 * no table, and is shared through a cache keyed by the text. Binding then resolves the names of
 * each path against one table into field numbers and master tables. Matching evaluates the nodes
 * from the root for one row, following foreign keys through the bound tables. Children, paths and
 * the root are indexes into vectors, and path i of the parsed filter must stay path i of the bound
 * one.
 */
#include "NUXFilter.h"
#include "GCommon.h"
#include "NUXModelPrivate.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace NUXPrivate {

namespace {

// A value during evaluation. Only the member that `type` names has a meaning; a default one is
// Null, which is also what a path broken on its way yields.
struct FValue
{
    enum Type
    {
        Null,
        Number,
        Text,
        Bool
    };
    Type type = Null;
    double number = 0;
    QString text;
    bool boolean = false;
};

enum CompareOp
{
    OpEq,
    OpNe,
    OpLt,
    OpGt,
    OpLe,
    OpGe
};

// Children are indexes into ParsedFilter::nodes, so they survive the vector's growth. For `A = 1`
// the nodes are 0: Ref, 1: Literal, 2: Compare with left 0 and right 1; a child is added before
// its parent.
struct Node
{
    enum Kind
    {
        Or,
        And,
        Not,
        Compare,
        Like,
        IsNull,
        Literal,
        Ref
    };
    Kind kind = Literal;
    // Read for Compare nodes only.
    CompareOp op = OpEq;
    int left = -1;
    // Stays -1 where there is no second operand, as for Not and IsNull.
    int right = -1;
    FValue literal;
    // Index into ParsedFilter::paths, set for Ref nodes only.
    int ref = -1;
};

// For `~A.~B.C` the links are A and B and the field is C; a plain `C` has no links.
struct Path
{
    QStringList links; // the "~Key" steps, without the tilde
    QString field;
    // Where the path begins in the text, 1-based. Kept because unknown names are found only at
    // binding, when the tokens are gone.
    int position = 0;
};

// Not changed once parse() has returned it, because threads and bound filters share one instance
// through the cache.
struct ParsedFilter
{
    QString text;
    std::vector<Node> nodes;
    std::vector<Path> paths;
    int root = -1; // -1: an empty filter, true for every row
};

struct Token
{
    enum Type
    {
        End,
        Ident,
        Number,
        String,
        LParen,
        RParen,
        Op,
        Bang,
        Tilde,
        Dot
    };
    Type type = End;
    // The token as written, for messages; for a String it is the value instead, without the outer
    // quotes and with doubled quotes made single.
    QString text;
    double number = 0;
    CompareOp op = OpEq;
    int position = 0; // 1-based
};

// Counted per grammar level, not per bracket: one pair of parentheses goes through five levels,
// from parseOr to parseOperand. 39 nested pairs reach depth 199 and pass, the 40th pair is
// refused.
constexpr int maxDepth = 200;
// Needed beside maxDepth: a long `a and b and c ...` is parsed by a loop at constant depth, yet
// gives a tree that is deep on its left side.
constexpr size_t maxNodes = 2000; // evaluation recurses per node

// Good for one parse() call: the token list and the position are not reset. Binding strength rises
// from `or` over `and` and `not` to the comparisons.
class Parser
{
public:
    explicit Parser(const QString& text)
        : m_text(text)
    { }

    std::shared_ptr<const ParsedFilter> parse()
    {
        auto result = std::make_shared<ParsedFilter>();
        // A borrowed pointer into the local result, valid only while parse() runs.
        m_result = result.get();
        result->text = m_text;
        tokenize();
        // tokenize() ends the list with an End token, so front() exists even for an empty text.
        // Blank text leaves root at -1.
        if (m_tokens.front().type == Token::End)
            return result;
        result->root = parseOr(0);
        // Whatever the grammar could not use is an error; otherwise `A = 1 B` would quietly mean
        // `A = 1`.
        if (current().type != Token::End)
            error(QStringLiteral("unexpected [%1]").arg(current().text));
        return result;
    }

private:
    // Without a position the current token's is used. The tokenizer has to pass its own, as the
    // token at fault is not in the list yet.
    [[noreturn]] void error(const QString& what, int position = -1) const
    {
        throw MRWException(QStringLiteral("Filter [%1]: %2 at position %3")
                               .arg(m_text, what)
                               .arg(position < 0 ? current().position : position));
    }

    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
    // ASCII digits only, while isIdentPart takes digits of any script; such a digit directly after
    // a number makes the number malformed.
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // Fills m_tokens and closes it with one End token. The parser relies on that when it looks one
    // token past an identifier.
    void tokenize()
    {
        const int n = m_text.size();
        int i = 0;
        while (true) {
            while (i < n && m_text[i].isSpace())
                ++i;
            Token token;
            token.position = i + 1;
            if (i >= n) {
                m_tokens.push_back(token);
                return;
            }
            const QChar c = m_text[i];
            // A null character stands for the end of the text and matches none of the tests below.
            const QChar next = i + 1 < n ? m_text[i + 1] : QChar();
            // After an identifier a dot separates path steps: `F.5` becomes Ident, Dot, Number and
            // not Ident followed by 0.5.
            const bool afterIdent = !m_tokens.empty() && m_tokens.back().type == Token::Ident;
            if (isIdentStart(c)) {
                int j = i;
                while (j < n && isIdentPart(m_text[j]))
                    ++j;
                token.type = Token::Ident;
                token.text = m_text.mid(i, j - i);
                i = j;
            } else if (isDigit(c) || (c == QLatin1Char('.') && isDigit(next) && !afterIdent)) {
                int j = i;
                while (j < n && isDigit(m_text[j]))
                    ++j;
                if (j < n && m_text[j] == QLatin1Char('.')) {
                    ++j;
                    while (j < n && isDigit(m_text[j]))
                        ++j;
                }
                if (j < n && (m_text[j] == QLatin1Char('e') || m_text[j] == QLatin1Char('E'))) {
                    int k = j + 1;
                    if (k < n && (m_text[k] == QLatin1Char('+') || m_text[k] == QLatin1Char('-')))
                        ++k;
                    // The exponent is taken only when a digit follows. In `1e+` j stays on the
                    // `e`, and the check below then rejects the number.
                    if (k < n && isDigit(m_text[k])) {
                        while (k < n && isDigit(m_text[k]))
                            ++k;
                        j = k;
                    }
                }
                // `12ab` is refused as a whole and not split into the number 12 and the name ab.
                if (j < n && isIdentPart(m_text[j]))
                    error(QStringLiteral("malformed number"), token.position);
                token.type = Token::Number;
                token.text = m_text.mid(i, j - i);
                if (!parseNumber(token.text, &token.number))
                    error(QStringLiteral("malformed number"), token.position);
                i = j;
            } else if (c == QLatin1Char('\'')) {
                int j = i + 1;
                QString value;
                while (true) {
                    if (j >= n)
                        error(QStringLiteral("unterminated text"), token.position);
                    if (m_text[j] == QLatin1Char('\'')) {
                        // Two quotes in a row are one quote of the value: `'it''s'` gives it's.
                        if (j + 1 < n && m_text[j + 1] == QLatin1Char('\'')) {
                            value += QLatin1Char('\'');
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    value += m_text[j++];
                }
                token.type = Token::String;
                token.text = value;
                i = j;
            } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
                token.type = c == QLatin1Char('(') ? Token::LParen : Token::RParen;
                token.text = c;
                ++i;
            } else if (c == QLatin1Char('~') || c == QLatin1Char('.')) {
                token.type = c == QLatin1Char('~') ? Token::Tilde : Token::Dot;
                token.text = c;
                ++i;
            } else if (c == QLatin1Char('=')) {
                token.type = Token::Op;
                token.op = OpEq;
                token.text = c;
                ++i;
            } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
                token.type = Token::Op;
                if (c == QLatin1Char('<') && next == QLatin1Char('>')) {
                    token.op = OpNe;
                    i += 2;
                } else if (next == QLatin1Char('=')) {
                    token.op = c == QLatin1Char('<') ? OpLe : OpGe;
                    i += 2;
                } else {
                    token.op = c == QLatin1Char('<') ? OpLt : OpGt;
                    ++i;
                }
                // i is already past the operator. For `<=` at position 3 it is 4, so 4 - 3 + 1 = 2
                // characters are taken from index 2.
                token.text = m_text.mid(token.position - 1, i - token.position + 1);
            } else if (c == QLatin1Char('!')) {
                // Negation only. `A != 1` fails, since the parser finds a Bang where an operator
                // could stand; inequality is written `<>`.
                token.type = Token::Bang;
                token.text = c;
                ++i;
            } else {
                error(QStringLiteral("unexpected character [%1]").arg(c), token.position);
            }
            m_tokens.push_back(token);
        }
    }

    // Stays in range because no rule steps over the End token.
    const Token& current() const { return m_tokens[m_pos]; }
    // Keywords arrive as plain Ident tokens and are told from names by where the parser asks for
    // them, without regard to case.
    bool isKeyword(const Token& token, const char* word) const
    {
        return token.type == Token::Ident
            && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    int add(Node node)
    {
        if (m_result->nodes.size() >= maxNodes)
            error(QStringLiteral("the filter is too long"));
        m_result->nodes.push_back(std::move(node));
        return int(m_result->nodes.size()) - 1;
    }

    int binary(Node::Kind kind, int left, int right)
    {
        Node node;
        node.kind = kind;
        node.left = left;
        node.right = right;
        return add(node);
    }

    void enter(int depth) const
    {
        if (depth > maxDepth)
            error(QStringLiteral("the filter is nested too deeply"));
    }

    // Groups from the left: `a or b or c` becomes Or(Or(a, b), c). The loop keeps the depth
    // constant however long the chain is.
    int parseOr(int depth)
    {
        enter(depth);
        int left = parseAnd(depth + 1);
        while (isKeyword(current(), "or")) {
            ++m_pos;
            left = binary(Node::Or, left, parseAnd(depth + 1));
        }
        return left;
    }

    int parseAnd(int depth)
    {
        enter(depth);
        int left = parseUnary(depth + 1);
        while (isKeyword(current(), "and")) {
            ++m_pos;
            left = binary(Node::And, left, parseUnary(depth + 1));
        }
        return left;
    }

    // `not` takes in one whole comparison but no `and`: `not A = 1` is Not(A = 1), and `not A and
    // B` is And(Not(A), B).
    int parseUnary(int depth)
    {
        enter(depth);
        if (current().type == Token::Bang || isKeyword(current(), "not")) {
            ++m_pos;
            return binary(Node::Not, parseUnary(depth + 1), -1);
        }
        return parseComparison(depth + 1);
    }

    // Comparisons do not chain: in `1 < A < 5` the second `<` is left over and ends in an error.
    // The depth is checked by parseOperand.
    int parseComparison(int depth)
    {
        const int left = parseOperand(depth + 1);
        if (current().type == Token::Op) {
            // Taken before m_pos moves on, since current() then answers for the next token.
            const CompareOp op = current().op;
            ++m_pos;
            Node node;
            node.kind = Node::Compare;
            node.op = op;
            node.left = left;
            node.right = parseOperand(depth + 1);
            return add(node);
        }
        if (isKeyword(current(), "like")) {
            ++m_pos;
            return binary(Node::Like, left, parseOperand(depth + 1));
        }
        // An operand alone is a condition of its own, judged by truthy().
        return left;
    }

    int parseOperand(int depth)
    {
        enter(depth);
        const Token token = current();
        switch (token.type) {
        case Token::Number: {
            ++m_pos;
            Node node;
            node.literal.type = FValue::Number;
            node.literal.number = token.number;
            return add(node);
        }
        case Token::String: {
            ++m_pos;
            Node node;
            node.literal.type = FValue::Text;
            node.literal.text = token.text;
            return add(node);
        }
        case Token::LParen: {
            ++m_pos;
            // Parentheses leave no node behind; the inner expression's index is returned. So a
            // condition can itself be an operand, as in `(A = 1) = true`.
            const int inner = parseOr(depth + 1);
            if (current().type != Token::RParen)
                error(QStringLiteral("expected [)]"));
            ++m_pos;
            return inner;
        }
        case Token::Tilde:
            return parsePath();
        case Token::Ident:
            // Tested before names, so as a bare operand these two words are literals even if the
            // table has a field called that.
            if (isKeyword(token, "true") || isKeyword(token, "false")) {
                ++m_pos;
                Node node;
                node.literal.type = FValue::Bool;
                node.literal.boolean = isKeyword(token, "true");
                return add(node);
            }
            // m_pos + 1 exists, because the End token stands behind the last identifier.
            if (m_tokens[m_pos + 1].type == Token::LParen) {
                if (!isKeyword(token, "isnull"))
                    error(QStringLiteral("unknown function [%1]").arg(token.text));
                m_pos += 2;
                if (current().type != Token::Ident && current().type != Token::Tilde)
                    error(QStringLiteral("isNull expects a field"));
                Node node;
                node.kind = Node::IsNull;
                node.left = parsePath();
                if (current().type != Token::RParen)
                    error(QStringLiteral("expected [)]"));
                ++m_pos;
                return add(node);
            }
            // Without this `A = and` would pass here as a field named `and` and fail only at
            // binding.
            if (isKeyword(token, "and") || isKeyword(token, "or") || isKeyword(token, "like")
                || isKeyword(token, "not"))
                error(QStringLiteral("expected a value, found [%1]").arg(token.text));
            return parsePath();
        case Token::End:
            error(QStringLiteral("unexpected end, expected a value"));
        default:
            error(QStringLiteral("expected a value, found [%1]").arg(token.text));
        }
    }

    // ~Key.~Key2.Field or Field
    int parsePath()
    {
        Path path;
        path.position = current().position;
        while (current().type == Token::Tilde) {
            ++m_pos;
            if (current().type != Token::Ident)
                error(QStringLiteral("expected a key field after [~]"));
            path.links << current().text;
            ++m_pos;
            if (current().type != Token::Dot)
                error(QStringLiteral("expected [.] after [~%1]").arg(path.links.last()));
            ++m_pos;
        }
        if (current().type != Token::Ident)
            error(QStringLiteral("expected a field name"));
        path.field = current().text;
        ++m_pos;
        // One entry per mention: a field named twice in the text gives two paths, each with its
        // own position.
        m_result->paths.push_back(path);
        Node node;
        node.kind = Node::Ref;
        node.ref = int(m_result->paths.size()) - 1;
        return add(node);
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    ParsedFilter* m_result = nullptr;
};

// Parses outside the lock, so two threads may parse the same new text; the later insert replaces
// the earlier, and both results stay usable. A text that throws is not cached and is parsed again
// next time.
std::shared_ptr<const ParsedFilter> parsed(const QString& text)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const ParsedFilter>> cache;
    {
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(text);
        if (it != cache.constEnd())
            return it.value();
    }
    auto result = Parser(text).parse();
    QMutexLocker lock(&mutex);
    // Keeps the cache bounded by dropping it whole. Bound filters are unaffected, as they hold
    // their parsed filter by shared pointer.
    if (cache.size() >= 4096)
        cache.clear();
    cache.insert(text, result);
    return result;
}

// A path resolved to numbers: each link names a field of the table reached so far and the table it
// leads to. The table pointers are plain, so a bound filter must not outlive those tables.
struct BoundPath
{
    struct Link
    {
        int field;
        const TableData* master;
    };
    std::vector<Link> links;
    int field = -1;
};

// Reduces the stored types to the filter's four. Integers become doubles and so are exact only up
// to 2^53; bytes are read as UTF-8 text.
FValue valueOf(const FieldValue& value)
{
    FValue v;
    switch (value.type) {
    case FieldValue::Integer:
        v.type = FValue::Number;
        v.number = double(value.integer);
        break;
    case FieldValue::Float:
        v.type = FValue::Number;
        v.number = value.number;
        break;
    case FieldValue::Boolean:
        v.type = FValue::Bool;
        v.boolean = value.boolean;
        break;
    case FieldValue::Text:
        v.type = FValue::Text;
        v.text = value.text;
        break;
    case FieldValue::Bytes:
        v.type = FValue::Text;
        v.text = QString::fromUtf8(value.bytes);
        break;
    case FieldValue::Null:
        break;
    }
    return v;
}

// Returns false when the value has no numeric reading. Text may also be the word true or false, in
// any case and with spaces around it, and then counts as 1 or 0.
bool asNumber(const FValue& v, double* out)
{
    switch (v.type) {
    case FValue::Number:
        *out = v.number;
        return true;
    case FValue::Bool:
        *out = v.boolean ? 1 : 0;
        return true;
    case FValue::Text: {
        if (parseNumber(v.text, out))
            return true;
        const QString t = v.text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            *out = 1;
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            *out = 0;
            return true;
        }
        return false;
    }
    case FValue::Null:
        break;
    }
    return false;
}

QString asText(const FValue& v)
{
    switch (v.type) {
    case FValue::Number:
        return floatToStr(v.number);
    case FValue::Bool:
        return v.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case FValue::Text:
        return v.text;
    case FValue::Null:
        break;
    }
    return QString();
}

// Null, zero and text without a numeric reading are all false, so `'abc'` as a condition matches
// no row.
bool truthy(const FValue& v)
{
    double d = 0;
    return v.type != FValue::Null && asNumber(v, &d) && d != 0;
}

bool applyOp(CompareOp op, int c)
{
    switch (op) {
    case OpEq:
        return c == 0;
    case OpNe:
        return c != 0;
    case OpLt:
        return c < 0;
    case OpGt:
        return c > 0;
    case OpLe:
        return c <= 0;
    case OpGe:
        return c >= 0;
    }
    return false;
}

// Null makes every operator false, `<>` too, so `A <> 1` skips rows where A is null while `not (A
// = 1)` keeps them. Two texts compare by characters, where '10' sorts before '9'; any other pair
// compares as numbers, and is false if one side is not numeric, even for `<>`.
bool compareValues(const FValue& a, const FValue& b, CompareOp op)
{
    if (a.type == FValue::Null || b.type == FValue::Null)
        return false;
    if (a.type == FValue::Text && b.type == FValue::Text) {
        const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
        return applyOp(op, c < 0 ? -1 : (c > 0 ? 1 : 0));
    }
    double x = 0;
    double y = 0;
    if (!asNumber(a, &x) || !asNumber(b, &y))
        return false;
    return applyOp(op, x < y ? -1 : (x > y ? 1 : 0));
}

// `%` any run, `_` one character; both sides already case-folded.
bool likeMatch(const QString& text, const QString& pattern)
{
    int t = 0;
    int p = 0;
    int starP = -1;
    int starT = 0;
    const int n = text.size();
    const int m = pattern.size();
    while (t < n) {
        if (p < m && (pattern[p] == QLatin1Char('_') || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < m && pattern[p] == QLatin1Char('%')) {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            // Lets the latest `%` take one more character and tries again. With text `abcb` and
            // pattern `a%b`, the b at index 1 matches too early; the run then grows to `b` and to
            // `bc`, and the last b fits.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < m && pattern[p] == QLatin1Char('%'))
        ++p;
    return p == m;
}

} // namespace

struct BoundFilter
{
    std::shared_ptr<const ParsedFilter> parsed;
    std::vector<BoundPath> paths;

    // A null key or a missing master row ends the walk with Null, so comparisons on the path are
    // false and isNull() on it is true.
    FValue pathValue(int index, const RowData& start) const
    {
        const BoundPath& path = paths[index];
        const RowData* row = &start;
        for (const BoundPath::Link& link : path.links) {
            if (row->isNull(link.field))
                return FValue();
            row = link.master->findById(int(row->integer(link.field)));
            if (!row)
                return FValue();
        }
        return valueOf(effectiveValue(*row, path.field));
    }

    // `or` and `and` skip their right side once the left decides. Conditions yield a Bool, never
    // Null; only literals and paths can be Null.
    FValue eval(int index, const RowData& row) const
    {
        const Node& node = parsed->nodes[index];
        FValue result;
        result.type = FValue::Bool;
        switch (node.kind) {
        case Node::Or:
            result.boolean = truthy(eval(node.left, row)) || truthy(eval(node.right, row));
            break;
        case Node::And:
            result.boolean = truthy(eval(node.left, row)) && truthy(eval(node.right, row));
            break;
        case Node::Not:
            result.boolean = !truthy(eval(node.left, row));
            break;
        case Node::Compare:
            result.boolean = compareValues(eval(node.left, row), eval(node.right, row), node.op);
            break;
        case Node::Like: {
            const FValue a = eval(node.left, row);
            const FValue b = eval(node.right, row);
            // Both sides are case-folded, so `like` ignores case where `=` between texts does not.
            // Numbers and booleans are matched by their text.
            result.boolean = a.type != FValue::Null && b.type != FValue::Null
                && likeMatch(asText(a).toCaseFolded(), asText(b).toCaseFolded());
            break;
        }
        case Node::IsNull:
            result.boolean = eval(node.left, row).type == FValue::Null;
            break;
        case Node::Literal:
            return node.literal;
        case Node::Ref:
            return pathValue(node.ref, row);
        }
        return result;
    }
};

// Resolves the paths in the order the parser listed them, since Node::ref indexes both lists.
// Throws at the first name that does not resolve.
std::shared_ptr<const BoundFilter> bindFilter(const TableData& table, const QString& text)
{
    auto bound = std::make_shared<BoundFilter>();
    bound->parsed = parsed(text);
    for (const Path& path : bound->parsed->paths) {
        BoundPath b;
        const TableData* current = &table;
        // Captures `current` by reference, so the message names the table reached on the path and
        // not the one it started from.
        auto fieldError = [&](const QString& name, const QString& why) {
            throw MRWException(QStringLiteral("Filter [%1]: %2 [%3] in table [%4] at position %5")
                                   .arg(text, why, name, current->fullName())
                                   .arg(path.position));
        };
        for (const QString& link : path.links) {
            const int field = current->schema->findField(link);
            if (field < 0)
                fieldError(link, QStringLiteral("no key field"));
            const FieldSchemaData& f = current->schema->fields[field];
            // A table outside a database has nowhere to look up its masters; its links fail with
            // the same message as a field that is no foreign key.
            const TableData* master = f.isForeignKey() && current->database
                ? current->database->findTable(f.masterTable)
                : nullptr;
            if (!master)
                fieldError(link, QStringLiteral("no foreign key"));
            b.links.push_back({field, master});
            current = master;
        }
        b.field = current->schema->findField(path.field);
        if (b.field < 0)
            fieldError(path.field, QStringLiteral("no field"));
        bound->paths.push_back(b);
    }
    return bound;
}

// The row must be of the table the filter was bound to, as the field numbers hold for that table
// only.
bool filterMatches(const BoundFilter& filter, const RowData& row)
{
    if (filter.parsed->root < 0)
        return true;
    return truthy(filter.eval(filter.parsed->root, row));
}

} // namespace NUXPrivate
