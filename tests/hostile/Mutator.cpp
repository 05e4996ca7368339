/*
 * Makes mutants of scripts, reproducibly from a seed. AddScript cuts a script into lines of tokens
 * and files it as sound or faulty; Mutant copies one of these, changes it at random one or more
 * times and joins the tokens into source again. The changes lean on a rough guess at what a token
 * is, so that many put a name, type or value where another of its kind stood. Throughout, a text
 * keeps at least one line and a line at least one token, which the random draws and the uses of
 * line[0] rely on.
 */
#include "hostile/Mutator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <span>

namespace qz::test {
namespace {

using Line = Mutator::Line;
using Text = Mutator::Text;

bool IsWordByte(uint8_t byte) { return std::isalnum(byte) || byte >= 0x80 || byte == '_'; }

// The text must not be empty. The length is at least 1, so the loop in Tokens gets on whatever the
// bytes are.
size_t TokenLength(std::string_view text) {
    // Without a closing quote, find gives npos and the minimum makes the token run to the end of
    // the text.
    if (text[0] == '"') return std::min(text.find('"', 1), text.size() - 1) + 1;
    if (text.starts_with("\\\"")) return 1 + TokenLength(text.substr(1));
    if (text.starts_with("<=") || text.starts_with(">=") || text.starts_with("<>")) return 2;
    // The three exceptions can begin a longer token, such as #if or &h80000000. When no word byte
    // follows, they too end up with length 1.
    if (!IsWordByte(text[0]) && text[0] != '#' && text[0] != '&' && text[0] != '~') return 1;

    bool isNumber = std::isdigit(static_cast<uint8_t>(text[0]));
    // A point belongs to a number but parts names: 0.5 is one token, and a.b is three.
    auto continues = [&](char byte) { return IsWordByte(byte) || (isNumber && byte == '.'); };
    return std::find_if_not(text.begin() + 1, text.end(), continues) - text.begin();
}

// Rougher than the lexer, which is the thing under test. A comment is dropped.
Line Tokens(std::string_view text) {
    Line line;
    // The apostrophe is looked for at the start of a token, so one inside a string does not begin
    // a comment.
    while (!text.empty() && text[0] != '\'') {
        size_t length = TokenLength(text);
        if (text[0] != ' ') line.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return line;
}

Text Lines(std::string_view source) {
    Text text;
    while (!source.empty()) {
        size_t length = std::min(source.find('\n'), source.size() - 1) + 1;
        // The length includes the line break, which is taken off here if there is one; the last
        // line may lack it. In "a\nb" the lengths are 2 and 1, and the lines are a and b.
        Line line = Tokens(source.substr(0, length - (source[length - 1] == '\n')));
        // Blank lines and those with just a comment go, so that every line kept has a first token.
        if (!line.empty()) text.push_back(std::move(line));
        source.remove_prefix(length);
    }
    return text;
}

bool Holds(const Line& line, const std::string& token) { return std::ranges::find(line, token) != line.end(); }

// The tokens of one row can stand in for each other.
const Text kSiblings = Lines(R"(Integer String Single Double Boolean Color Object Variant RuntimeException
+ - * / \ Mod
< > <= >= <> = Is And Or
Public Private Protected
ByRef ByVal Extends Assigns
To DownTo
Inherits Implements
Append Insert Remove Pop Sort
Self Me Super Nil True False
Exit Return Raise Call GoTo Redim)");

// The built-in types must stay the first row above.
const Line& kTypes = kSiblings.front();

const Line kOtherKeywords = Tokens(
    "If Sub Function Until As End Dim Then Else While Wend For Exception Not Next ElseIf New Select Case Do Loop Step "
    "IsA Const Declare Class Interface Module Event Handles Each In Catch Try Finally Lib #if #else #endif #pragma");

const Line kOddValues =
    Tokens(R"(0 1 255 65536 2147483647 &h80000000 0.5 1e308 "" "x" &c102030 Nil Self Me Super True)");

const Line kOddNames = Tokens(
    "__Init __Exit __Lookup __ctbl Operator_Convert Operator_Compare Operator_Add Operator_Negate Print Ubound Variant "
    "NilObjectException RuntimeUnlockObject");

const Line kBlockOpeners = Tokens("Sub Function Class Interface Module");

// Each pair goes around a run of lines.
const Text kWrappers = Lines(R"(If True Then
End If
Do
Loop
While Rnd < 0.7
Wend
#if False
#endif
GoTo over
over:
again:
If Rnd < 0.7 Then GoTo again)");

// Case matters here, as Holds compares whole tokens exactly.
bool IsKeyword(const std::string& token) {
    return Holds(kOtherKeywords, token) ||
           std::ranges::any_of(kSiblings, [&](const Line& row) { return Holds(row, token); });
}

bool IsLiteral(const std::string& token) {
    return std::isdigit(static_cast<uint8_t>(token[0])) || token[0] == '"' || token[0] == '&' || token == "Nil";
}

bool IsName(const std::string& token) { return IsWordByte(token[0]) && !IsLiteral(token) && !IsKeyword(token); }

// A line that can go anywhere among statements, without upsetting the blocks.
bool IsSimpleStatement(const Line& line) {
    if (line.empty()) return false;
    // An If that ends in Then opens a block, while one with its statement on the same line stands
    // alone.
    if (line[0] == "If") return line.back() != "Then";
    return !Holds(kOtherKeywords, line[0]) && !Holds(line, "As") && line[0] != "Inherits" && line[0] != "Implements" &&
           !Holds(line, "Sub") && !Holds(line, "Class");
}

// What a name is used as, as far as its neighbours tell.
enum class Role { None, Type, Member, Called, Variable };

// In "x.Run(y)", x is a Variable, Run a Member as it follows a point, and y a Variable. In "Print
// y", Print is Called, since it begins the line and neither = nor a point follows.
Role RoleOf(const Line& line, size_t index) {
    static const Line kBeforeType = Tokens("As New IsA Inherits Implements Class Interface");
    const std::string& token = line[index];
    // This comes before the test for names, because the built-in types are keywords and would get
    // no role. The name after Class or Interface counts as a type too.
    if (index > 0 && Holds(kBeforeType, line[index - 1]) && (IsName(token) || Holds(kTypes, token))) return Role::Type;
    if (!IsName(token)) return Role::None;
    if (index > 0 && line[index - 1] == ".") return Role::Member;

    std::string_view next = index + 1 < line.size() ? std::string_view(line[index + 1]) : "";
    return next == "(" || (index == 0 && next != "=" && next != ".") ? Role::Called : Role::Variable;
}

// The making of one mutant. Every draw has a statement of its own, as compilers differ in their order of evaluation.
class Mutation {
public:
    // The members are initialised in the order of their declaration, and the draws for text_ need
    // random_, so random_ must stay ahead of it. One text in eight is a faulty one. Both spans
    // must hold a script, as a draw from none would divide by zero.
    Mutation(uint32_t seed, std::span<const Text> sound, std::span<const Text> faulty)
        : random_(seed), sound_(sound), text_(Below(8) == 0 ? Pick(faulty) : Pick(sound)) {}

    // After each change there is another with a chance of two in five. The text is not cut into
    // tokens again in between: a token that became "New Color" or took in line breaks counts as
    // one until the end.
    std::string Make() {
        do {
            ChangeOnce();
        } while (Below(5) < 2);

        std::string source;
        for (const Line& line : text_) {
            for (const std::string& token : line) source.append(token) += ' ';
            source += '\n';
        }
        return source;
    }

private:
    void ChangeOnce() {
        static constexpr struct {
            void (Mutation::*change)();
            size_t weight;
        } kChanges[] = {
            {&Mutation::ReplaceName, 14},
            {&Mutation::ReplaceType, 12},
            {&Mutation::ReplaceValue, 10},
            {&Mutation::ReplaceSibling, 5},
            {&Mutation::RenameEverywhere, 5},
            {&Mutation::RetypeEverywhere, 4},
            {&Mutation::AddModifier, 5},
            {&Mutation::CopyStatement, 12},
            {&Mutation::BorrowStatement, 6},
            {&Mutation::BorrowBlock, 4},
            {&Mutation::Wrap, 5},
            {&Mutation::DeleteLine, 5},
            {&Mutation::SwapLines, 3},
            {&Mutation::CopyLine, 3},
            {&Mutation::DeleteToken, 1},
            {&Mutation::SwapTokens, 1},
            {&Mutation::ReplaceToken, 2},
            {&Mutation::InsertBytes, 1},
            {&Mutation::Inflate, 1},
            {&Mutation::CutShort, 1},
        };
        size_t total = 0;
        for (const auto& row : kChanges) total += row.weight;
        // The draw walks down the table, and each row takes up as many numbers as its weight. The
        // weights add up to 100, so a draw of 30 leaves 16 after the first row and 4 after the
        // second, and falls to ReplaceValue.
        size_t draw = Below(total);
        for (const auto& [change, weight] : kChanges) {
            if (draw < weight) return (this->*change)();
            draw -= weight;
        }
    }

    // The standard fixes the generator's numbers, but not those of its distributions.
    size_t Below(size_t limit) { return random_() % limit; }

    // Gives a reference into the items, so that an assignment to the result changes the text. The
    // items must not be empty.
    template <typename Items>
    auto Pick(Items&& items) -> decltype(items[0]) {
        return items[Below(items.size())];
    }

    // The text never loses its last line, nor a line its last token.
    std::string& AnyToken() { return Pick(Pick(text_)); }

    // A token that passes the test. When there is none, a spare one that is no part of the text.
    template <typename Test>
    std::string& TokenWhere(Test test) {
        std::vector<std::string*> found;
        for (Line& line : text_) {
            for (size_t i = 0; i < line.size(); ++i) {
                if (test(line, i)) found.push_back(&line[i]);
            }
        }
        // What is written to the spare token does not reach the text, but a later change that
        // finds no match can read it.
        return found.empty() ? spare_ : *Pick(found);
    }

    std::string& TokenIn(Role role) {
        return TokenWhere([&](const Line& line, size_t i) { return RoleOf(line, i) == role; });
    }

    Role AnyRole() {
        // Variable stands twice, for two draws in five.
        static constexpr std::array kRoles = {Role::Type, Role::Member, Role::Called, Role::Variable, Role::Variable};
        return Pick(kRoles);
    }

    size_t StatementOf(const Text& text) {
        std::vector<size_t> found;
        for (size_t i = 0; i < text.size(); ++i) {
            if (IsSimpleStatement(text[i])) found.push_back(i);
        }
        // Without a simple statement it is the first line, whatever that is; the index is valid in
        // any case.
        return found.empty() ? 0 : Pick(found);
    }

    // The line is taken by value, so a caller can pass one of text_, whose lines may move during
    // the insertion.
    void Insert(size_t index, Line line) { text_.insert(text_.begin() + index, std::move(line)); }

    void InsertStatement(Line line) {
        size_t index = StatementOf(text_);
        Insert(index + Below(2), std::move(line));
    }

    // The copy of `from` is needed: RenameEverywhere passes a token of text_ itself, which would
    // turn into `to` at its own replacement, and later matches would be missed. For the same
    // reason `to` must not refer into text_.
    void ReplaceAll(std::string from, const std::string& to) {
        for (Line& line : text_) std::ranges::replace(line, from, to);
    }

    std::string AnyType() { return Below(2) ? Pick(kTypes) : TokenIn(Role::Type); }

    void ReplaceName() {
        Role role = AnyRole();
        // A copy, as the next draw may assign to the same token. Both draws have the same role, so
        // a called name gives way to a called name.
        std::string name = TokenIn(role);
        TokenIn(role) = name;
    }

    void ReplaceType() {
        std::string type = AnyType();
        TokenIn(Role::Type) = type;
    }

    void ReplaceValue() {
        // Half of the values are odd ones, three eighths are variables of the text, and one eighth
        // are new objects.
        std::string value = Below(2) ? Pick(kOddValues) : Below(4) ? TokenIn(Role::Variable) : "New " + AnyType();
        TokenWhere([](const Line& line, size_t i) {
            // A variable counts if it is neither first in its line nor in a line with As, which
            // spares targets of assignments and declarations. In "x = y + 1", y and 1 can be
            // replaced, but x cannot.
            return IsLiteral(line[i]) || (i > 0 && RoleOf(line, i) == Role::Variable && !Holds(line, "As"));
        }) = value;
    }

    void ReplaceSibling() {
        const Line& row = Pick(kSiblings);
        std::string sibling = Pick(row);
        TokenWhere([&](const Line& line, size_t i) { return Holds(row, line[i]); }) = sibling;
    }

    void RenameEverywhere() {
        std::string name = Below(2) ? Pick(kOddNames) : TokenIn(AnyRole());
        ReplaceAll(TokenIn(AnyRole()), name);
    }

    void RetypeEverywhere() {
        std::string type = AnyType();
        ReplaceAll(Pick(kTypes), type);
    }

    void AddModifier() {
        static const Line kForParameters = Tokens("ByRef ByRef Extends Assigns");
        static const Line kForMembers = Tokens("Private Protected");
        if (Below(2)) {
            std::string modifier = Pick(kForMembers);
            // The modifier becomes part of the token it precedes. A line that began with Dim then
            // begins with "Private Dim", and later changes no longer take it for a Dim.
            TokenWhere([](const Line& line, size_t i) {
                return i == 0 && (line[0] == "Dim" || Holds(kBlockOpeners, line[0]));
            }).insert(0, modifier + ' ');
        } else {
            std::string modifier = Pick(kForParameters);
            TokenWhere([](const Line& line, size_t i) {
                return i > 0 && i + 1 < line.size() && line[i + 1] == "As" && line.front() != "Dim" && IsName(line[i]);
            }).insert(0, modifier + ' ');
        }
    }

    void CopyStatement() { InsertStatement(text_[StatementOf(text_)]); }

    // It is given names that mean something here.
    void BorrowStatement() {
        const Text& donor = Pick(sound_);
        const Line& original = donor[StatementOf(donor)];
        Line line = original;
        for (size_t i = 0; i < line.size(); ++i) {
            // The roles are read from the unchanged line, because they depend on neighbours that
            // this loop replaces.
            Role role = RoleOf(original, i);
            if (role != Role::None && line[i] != "Print" && line[i] != "Str") line[i] = TokenIn(role);
        }
        InsertStatement(std::move(line));
    }

    // A routine, class or module, of another script or of this one. It goes before a block, or at the very end.
    void BorrowBlock() {
        // A copy even of text_ itself, since a vector cannot insert a range of its own elements.
        Text donor = Below(2) ? Pick(sound_) : text_;
        auto opens = [](const Line& line) { return Holds(kBlockOpeners, line[0]); };
        auto first = std::find_if(donor.begin() + Below(donor.size()), donor.end(), opens);
        if (first == donor.end()) return;
        auto last = std::find(first, donor.end(), Line{"End", first->front()});
        if (last == donor.end()) return;

        auto place = std::find_if(text_.begin() + Below(text_.size()), text_.end(), opens);
        // Worked out before the insertion, which invalidates place.
        bool isHidden = place == text_.end();
        text_.insert(place, first, last + 1);
        // The size less the block's length is where the block begins: if 4 lines were added to 10,
        // the #if goes in at 10.
        if (isHidden) Insert(text_.size() - (last + 1 - first), {"#if", "False"});
    }

    void Wrap() {
        // An even index, so that this line goes before the run and the next one after it.
        // kWrappers must keep its lines in pairs.
        size_t pair = 2 * Below(kWrappers.size() / 2);
        size_t first = StatementOf(text_);
        size_t last = Below(2) ? first : std::max(first, StatementOf(text_));
        // The later line goes in first, or else the insertion at first would shift last by one.
        Insert(last + 1, kWrappers[pair + 1]);
        Insert(first, kWrappers[pair]);
    }

    void DeleteLine() {
        if (text_.size() > 1) text_.erase(text_.begin() + Below(text_.size()));
    }

    void SwapLines() {
        size_t first = Below(text_.size());
        std::swap(text_[first], text_[(first + 1 + Below(4)) % text_.size()]);
    }

    void CopyLine() {
        size_t index = Below(text_.size());
        // Half of the time the line is doubled on the spot; otherwise it comes equally often from
        // this text or from a sound script.
        Line line = Below(2) ? text_[index] : Below(2) ? Pick(text_) : Pick(Pick(sound_));
        Insert(index, std::move(line));
    }

    void DeleteToken() {
        Line& line = Pick(text_);
        if (line.size() > 1) line.erase(line.begin() + Below(line.size()));
    }

    void SwapTokens() {
        std::string& first = AnyToken();
        std::swap(first, AnyToken());
    }

    void ReplaceToken() {
        std::string token = Below(4) == 0 ? "()" : Pick(Below(2) ? kOtherKeywords : Pick(Pick(sound_)));
        AnyToken() = token;
    }

    void InsertBytes() {
        std::string& token = AnyToken();
        do {
            char byte = static_cast<char>(Below(256));
            // The position can be the very end of the token. The byte can be any, a quote or a
            // line break included.
            token.insert(Below(token.size() + 1), 1, byte);
        } while (Below(4) > 0);
    }

    // Deep nesting and very long lines: what stands around a token or a statement, many times over.
    void Inflate() {
        static constexpr std::array<std::pair<const char*, const char*>, 7> kAroundValues = {
            {{"(", ")"}, {"- ", ""}, {"Not ", ""}, {"Abs(", ")"}, {"", " + 1"}, {"", ", 0"}, {"", "00000000"}}};
        static constexpr std::array<std::pair<const char*, const char*>, 4> kAroundStatements = {
            {{"If True Then\n", "\nEnd If"},
             {"Do\n", "\nLoop Until True"},
             {"Select Case 1\nCase 1\n", "\nEnd Select"},
             {"#if True\n", "\n#endif"}}};

        size_t count = Below(20) == 0 ? 11'000 : 1 + Below(300);
        bool ofStatement = Below(3) == 0;
        auto [before, after] = ofStatement ? Pick(kAroundStatements) : Pick(kAroundValues);
        Line& statement = text_[StatementOf(text_)];
        std::string& last = ofStatement ? statement.back() : Pick(statement);
        // For a value both names refer to one token, as they do for a statement of a single token.
        std::string& first = ofStatement ? statement.front() : last;

        std::string opening;
        for (size_t i = 0; i < count; ++i) {
            opening += before;
            last += after;
        }
        // The openings are gathered and put in at once, after the closings. With a count of 2, x
        // between parentheses becomes ((x)).
        first.insert(0, opening);
    }

    void CutShort() {
        // At least one line stays, and then at least one token of the last line kept.
        text_.resize(1 + Below(text_.size()));
        text_.back().resize(1 + Below(text_.back().size()));
    }

    std::minstd_rand random_;
    std::span<const Text> sound_;
    Text text_;
    std::string spare_ = "spare";
};

// Neighbouring seeds would otherwise begin with related draws.
uint32_t Scramble(uint32_t seed) {
    uint32_t scrambled;
    // The standard fixes the numbers of seed_seq as well, so a seed means the same with every
    // library.
    std::seed_seq({seed}).generate(&scrambled, &scrambled + 1);
    return scrambled;
}

}  // namespace

void Mutator::AddScript(std::string_view source) {
    Text text = Lines(source);
    // The mark is looked for in the source, since Lines drops the comments.
    bool isFaulty = source.find("' expect error") != source.npos;
    if (!text.empty()) (isFaulty ? faulty_ : sound_).push_back(std::move(text));
}

// The same seed gives the same mutant as long as the same scripts were added in the same order,
// because the draws pick scripts by index.
std::string Mutator::Mutant(uint32_t seed) const { return Mutation(Scramble(seed), sound_, faulty_).Make(); }

}  // namespace qz::test
