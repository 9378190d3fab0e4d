/*
 * Computes the arithmetic held in expression texts against the row of a record. A text that is
 * just a number is converted directly; any other is parsed into a tree of nodes, kept in a cache
 * shared by all threads, and walked by an evaluator that fetches fields from the row. A field that
 * is itself an expression leads back into evaluateOn, one level deeper. Inside, a problem is
 * thrown as Failure, and evaluateOn turns it into an HWOData without a value, so a caller must
 * tell "no value" from 0.
 */
#include "HWOEngine.h"
#include "GCommon.h"
#include "NUXModelPrivate.h"

#include <QHash>
#include <QMutex>
#include <cmath>

namespace NUXPrivate {

// Holds nothing: the pointer to it tells a null engine from a usable one, and equality compares
// that pointer.
struct HWOEngineData
{ };

namespace {

// Bounds the parser's recursion. One pair of parentheses costs four levels (sum, product, unary,
// primary), so 24 nested pairs pass and the 25th fails.
constexpr int maxDepth = 100;
// Also bounds the evaluator's recursion: a long 1+1+1+... stays at one parser depth but builds a
// tree that is as deep on its left side as it has operators.
constexpr size_t maxNodes = 2000;
constexpr int maxFieldDepth = 16; // expression fields that refer to expression fields

// One operation or operand. left and right are indexes into Program::nodes, -1 where there is no
// operand; name is the field, or the table when member holds the field of an option.
struct HNode
{
    enum Kind
    {
        Number,
        Field,
        Option,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Extract,
        Round
    };
    Kind kind = Number;
    double number = 0;
    QString name;
    QString member;
    int left = -1;
    int right = -1;
};

// Operands are added before the node that uses them, so the root is the last node, not the first.
// Indexes stay valid while the vector grows, as pointers would not.
struct Program
{
    std::vector<HNode> nodes;
    int root = -1;
};

// Thrown for a bad text as well as for a failed calculation; parse and evaluateOn catch it, so it
// does not reach callers of the engine.
struct Failure
{ };

// Recursive descent, one method for each level of precedence: sums call products, products call
// signs, signs call primaries. Each returns the index of the node it built.
class Parser
{
public:
    explicit Parser(const QString& text)
        : m_text(text)
    { }

    // Null for a text that is not arithmetic.
    std::shared_ptr<const Program> parse()
    {
        try {
            auto program = std::make_shared<Program>();
            m_program = program.get();
            skipBlanks();
            program->root = parseSum(0);
            skipBlanks();
            // The whole text must be used up: "1 2" stops after the 1 and is refused.
            if (m_pos != m_text.size())
                throw Failure();
            return program;
        } catch (const Failure&) {
            return nullptr;
        }
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Moves m_pos past blanks, so that afterwards m_text[m_pos] is the character returned and
    // callers may step over it. At the end it gives a null character, which matches no operator
    // and starts no name.
    QChar peek()
    {
        skipBlanks();
        return m_pos < m_text.size() ? m_text[m_pos] : QChar();
    }

    int add(HNode node)
    {
        if (m_program->nodes.size() >= maxNodes)
            throw Failure();
        m_program->nodes.push_back(std::move(node));
        return int(m_program->nodes.size()) - 1;
    }

    int binary(HNode::Kind kind, int left, int right)
    {
        HNode node;
        node.kind = kind;
        node.left = left;
        node.right = right;
        return add(node);
    }

    int parseSum(int depth)
    {
        if (depth > maxDepth)
            throw Failure();
        int left = parseProduct(depth + 1);
        while (peek() == QLatin1Char('+') || peek() == QLatin1Char('-')) {
            const bool plus = m_text[m_pos++] == QLatin1Char('+');
            // Taking the result so far as the left operand makes equal operators group from the
            // left: 10-4-3 becomes (10-4)-3 = 3, not 9.
            left = binary(plus ? HNode::Add : HNode::Subtract, left, parseProduct(depth + 1));
        }
        return left;
    }

    int parseProduct(int depth)
    {
        int left = parseUnary(depth + 1);
        while (peek() == QLatin1Char('*') || peek() == QLatin1Char('/')) {
            const bool times = m_text[m_pos++] == QLatin1Char('*');
            left = binary(times ? HNode::Multiply : HNode::Divide, left, parseUnary(depth + 1));
        }
        return left;
    }

    // A sign binds tighter than * and /, so -2*3 is (-2)*3. Signs may repeat, each costing one
    // level of depth; a plus leaves no node.
    int parseUnary(int depth)
    {
        if (depth > maxDepth)
            throw Failure();
        if (peek() == QLatin1Char('-')) {
            ++m_pos;
            return binary(HNode::Negate, parseUnary(depth + 1), -1);
        }
        if (peek() == QLatin1Char('+')) {
            ++m_pos;
            return parseUnary(depth + 1);
        }
        return parsePrimary(depth + 1);
    }

    // Only ASCII digits start a number, while names may use letters of any script, such as
    // Chinese.
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    QString identifier()
    {
        if (!isIdentStart(peek()))
            throw Failure();
        const int start = m_pos;
        while (m_pos < m_text.size() && isIdentPart(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    void expect(QChar c)
    {
        if (peek() != c)
            throw Failure();
        ++m_pos;
    }

    // An empty text, or an operator with nothing after it, ends up in identifier(), which refuses
    // it.
    int parsePrimary(int depth)
    {
        const QChar c = peek();
        if (c == QLatin1Char('(')) {
            ++m_pos;
            const int inner = parseSum(depth + 1);
            expect(QLatin1Char(')'));
            return inner;
        }
        if (isDigit(c) || c == QLatin1Char('.'))
            return parseNumberLiteral();
        const QString name = identifier();
        // Only a name followed by a parenthesis is taken as a function, so a field may be called
        // fRound too. This peek also skips the blanks before a dot.
        if (peek() == QLatin1Char('(')) {
            ++m_pos;
            HNode node;
            if (name.compare(QLatin1String("ExtractNumeric"), Qt::CaseInsensitive) == 0) {
                node.kind = HNode::Extract;
                node.left = parseSum(depth + 1);
            } else if (name.compare(QLatin1String("fRound"), Qt::CaseInsensitive) == 0) {
                node.kind = HNode::Round;
                node.left = parseSum(depth + 1);
                expect(QLatin1Char(','));
                node.right = parseSum(depth + 1);
            } else {
                throw Failure();
            }
            expect(QLatin1Char(')'));
            return add(node);
        }
        HNode node;
        node.name = name;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('.')) {
            ++m_pos;
            node.kind = HNode::Option;
            node.member = identifier();
        } else {
            node.kind = HNode::Field;
        }
        return add(node);
    }

    int parseNumberLiteral()
    {
        const int start = m_pos;
        const int n = m_text.size();
        while (m_pos < n && isDigit(m_text[m_pos]))
            ++m_pos;
        if (m_pos < n && m_text[m_pos] == QLatin1Char('.')) {
            ++m_pos;
            while (m_pos < n && isDigit(m_text[m_pos]))
                ++m_pos;
        }
        if (m_pos < n && (m_text[m_pos] == QLatin1Char('e') || m_text[m_pos] == QLatin1Char('E'))) {
            // Looks ahead without moving m_pos: an "e" belongs to the number only if digits
            // follow. "1.5e-3" is taken whole; in "2e" the "e" is left over and refused below.
            int k = m_pos + 1;
            if (k < n && (m_text[k] == QLatin1Char('+') || m_text[k] == QLatin1Char('-')))
                ++k;
            if (k < n && isDigit(m_text[k])) {
                while (k < n && isDigit(m_text[k]))
                    ++k;
                m_pos = k;
            }
        }
        HNode node;
        if (!parseNumber(m_text.mid(start, m_pos - start), &node.number))
            throw Failure();
        // A number may not run into a name: "12abc" is an error, not 12.
        if (m_pos < n && isIdentPart(m_text[m_pos]))
            throw Failure();
        return add(node);
    }

    QString m_text;
    int m_pos = 0;
    Program* m_program = nullptr;
};

// Gives the program of a text, parsed at most once while it stays cached. Texts that do not parse
// are cached as null too, so they are not tried again for each row.
std::shared_ptr<const Program> compiled(const QString& text)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Program>> cache;
    {
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(text);
        if (it != cache.constEnd())
            return it.value();
    }
    // The cache outlives every model: it keeps a text of its own, and so do the program's names.
    const QString own = TextArena::copyOut(text);
    // Parsed outside the lock, so other threads need not wait. Two threads may parse the same text
    // at once; the later result replaces an equal one.
    auto program = Parser(own).parse();
    QMutexLocker lock(&mutex);
    // Emptying the cache does not disturb evaluations under way, which hold their program by
    // shared pointer.
    if (cache.size() >= 4096)
        cache.clear();
    cache.insert(own, program);
    return program;
}

// Text is kept as text until its user decides: arithmetic demands a number, Extract accepts any
// text.
struct Value
{
    bool isText = false;
    double number = 0;
    QString text;
};

// Blank text counts as 0; other text that is not a number fails the whole expression.
double toNumber(const Value& v)
{
    if (!v.isText)
        return v.number;
    if (v.text.trimmed().isEmpty())
        return 0;
    double d = 0;
    if (!parseNumber(v.text, &d))
        throw Failure();
    return d;
}

// Reads a cell as an operand. A null cell gives 0, a boolean 1 or 0, and an expression field its
// computed result.
Value fieldValue(const RowData& row, int field, int depth)
{
    const FieldSchemaData& f = row.schema->fields[field];
    Value v;
    switch (row.type(field)) {
    case FieldValue::Null:
        return v;
    case FieldValue::Integer:
        v.number = double(row.integer(field));
        return v;
    case FieldValue::Float:
        v.number = row.number(field);
        return v;
    case FieldValue::Boolean:
        v.number = row.boolean(field) ? 1 : 0;
        return v;
    case FieldValue::Text:
    case FieldValue::Bytes:
        break;
    }
    if (f.kind == nfkExpression) {
        // Also ends a cycle: a field that refers to itself gets here at depth 16 and yields no
        // value instead of recursing without end.
        if (depth >= maxFieldDepth)
            throw Failure();
        const HWOData inner = evaluateOn(&row, row.textCell(field), depth + 1);
        // An inner expression without a value fails the outer one, rather than passing as 0 into a
        // sum.
        if (!inner.hasValue())
            throw Failure();
        v.number = inner.asFloat();
        return v;
    }
    v.isText = true;
    v.text = storedToString(row.stored(field));
    return v;
}

// Walks the tree from the given node down, operands first. The row may be null; then constants
// still work, and fields and options fail.
class Evaluator
{
public:
    Evaluator(const Program& program, const RowData* row, int depth)
        : m_program(program)
        , m_row(row)
        , m_depth(depth)
    { }

    Value eval(int index) const
    {
        const HNode& node = m_program.nodes[index];
        Value v;
        switch (node.kind) {
        case HNode::Number:
            v.number = node.number;
            return v;
        case HNode::Field: {
            if (!m_row)
                throw Failure();
            // The program's names keep their text, so the table's name cache finds them.
            const int field = m_row->anchor ? m_row->anchor->findField(node.name)
                                            : m_row->schema->findField(node.name);
            if (field < 0)
                throw Failure();
            return fieldValue(*m_row, field, m_depth);
        }
        case HNode::Option:
            return option(node);
        case HNode::Negate:
            v.number = -toNumber(eval(node.left));
            return v;
        case HNode::Add:
        case HNode::Subtract:
        case HNode::Multiply:
        case HNode::Divide: {
            const double a = toNumber(eval(node.left));
            const double b = toNumber(eval(node.right));
            if (node.kind == HNode::Divide && b == 0)
                throw Failure();
            v.number = node.kind == HNode::Add ? a + b
                : node.kind == HNode::Subtract ? a - b
                : node.kind == HNode::Multiply ? a * b
                                               : a / b;
            // Catches overflow, such as 1e308*10, at the step where it arises.
            if (!std::isfinite(v.number))
                throw Failure();
            return v;
        }
        case HNode::Extract: {
            const Value arg = eval(node.left);
            // Text skips toNumber here, since that would fail on anything but a plain number.
            v.number = arg.isText ? extractNumeric(arg.text) : arg.number;
            return v;
        }
        case HNode::Round: {
            const double x = toNumber(eval(node.left));
            const double digits = toNumber(eval(node.right));
            // Checked before the conversion to int. A fractional count is rounded, so 1.5 means 2
            // digits.
            if (std::fabs(digits) > 15)
                throw Failure();
            v.number = fRound(x, int(std::lround(digits)));
            return v;
        }
        }
        throw Failure();
    }

private:
    // `Table.Field`: the field of row 0 of a one-row option table of the row's model.
    Value option(const HNode& node) const
    {
        // Options are looked up in the first database of the model only; a missing or empty table
        // fails the expression.
        ModelData* model = m_row ? m_row->model() : nullptr;
        if (!model || model->databases.empty())
            throw Failure();
        const TableData* table = model->databases.front()->findTable(node.name);
        if (!table || table->rows.empty())
            throw Failure();
        const RowData& row = *table->rows.front();
        const int field = table->anchor->findField(node.member);
        if (field < 0)
            throw Failure();
        // The option's own row goes along, so if the option is an expression, its names are looked
        // up in the option table.
        return fieldValue(row, field, m_depth);
    }

    const Program& m_program;
    const RowData* m_row;
    int m_depth;
};

} // namespace

namespace {

// Digits with an optional fraction: what most expression fields hold (a quantity as the tender
// gives it). Such a text is its own value, so it needs no program; compiling every distinct
// number also kept the program cache churning.
bool isPlainNumber(const QString& text)
{
    bool point = false;
    bool digitBefore = false;
    bool digitAfter = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? digitAfter : digitBefore) = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // "12" and "12.5" qualify; "12.", ".5", "-3" and texts with blanks do not and go through the
    // parser.
    return digitBefore && (!point || digitAfter);
}

} // namespace

// Does not pass on Failure or MRWException: a bad text, a missing field or a division by zero all
// give an HWOData without a value. depth counts the expression fields entered so far.
HWOData evaluateOn(const RowData* row, const QString& text, int depth)
{
    double number = 0;
    if (isPlainNumber(text) && parseNumber(text, &number))
        return std::isfinite(number) ? HWOData(number) : HWOData();
    const auto program = compiled(text);
    if (!program)
        return HWOData();
    try {
        const Value v = Evaluator(*program, row, depth).eval(program->root);
        // The result may still be text, when the expression is just the name of a text field; it
        // must then read as a number, and blank gives 0.
        const double d = toNumber(v);
        return std::isfinite(d) ? HWOData(d) : HWOData();
    } catch (const Failure&) {
        return HWOData();
    } catch (const MRWException&) {
        return HWOData();
    }
}

} // namespace NUXPrivate

HWOData::HWOData()
    : m_value(0)
    , m_hasValue(false)
{ }

HWOData::HWOData(double value)
    : m_value(value)
    , m_hasValue(true)
{ }

bool HWOData::isNull() const { return !m_hasValue; }

bool HWOData::hasValue() const { return m_hasValue; }

// 0 stands for "no value" as well; ask hasValue() where the difference matters.
double HWOData::asFloat() const { return m_hasValue ? m_value : 0; }

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. No value, or one beyond 2147483647
// in size, gives 0.
int HWOData::asInteger() const
{
    if (!m_hasValue || std::fabs(m_value) > 2147483647.0)
        return 0;
    return int(std::lround(m_value));
}

QString HWOData::asString() const { return m_hasValue ? floatToStr(m_value) : QString(); }

HWOEngine::HWOEngine() = default;

HWOEngine::HWOEngine(std::shared_ptr<const NUXPrivate::HWOEngineData> data)
    : d(std::move(data))
{ }

bool HWOEngine::isNull() const { return !d; }

HWOData HWOEngine::evaluate(const NUXRecord& record, const QString& expression) const
{
    // A null engine is an error of the caller and throws, unlike an expression that fails, which
    // gives an empty result.
    if (!d)
        throw MRWException(QStringLiteral("HWOEngine::evaluate: null engine"));
    const auto row = NUXPrivate::Access::row(record);
    return NUXPrivate::evaluateOn(row.get(), expression, 0);
}

bool HWOEngine::operator==(const HWOEngine& other) const { return d == other.d; }

HWOEngine HWOEngine::defaultEngine()
{
    // Made once and shared, so default engines compare equal.
    static const auto data = std::make_shared<const NUXPrivate::HWOEngineData>();
    return HWOEngine(data);
}
