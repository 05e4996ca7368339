#include "core/JapaneseEncodings.h"

namespace qz {
namespace {

constexpr int kEndOfText = -1;
constexpr int kEscape = 0x1B;
constexpr int kSingleShift2 = 0x8E;  // announces a half-width katakana in EUC-JP
constexpr int kHighBit = 0x80;

// What the bytes of ISO-2022-JP mean until the next escape sequence or line end.
enum class Mode { Roman, TwoByte, Katakana };

struct BytePair {
    int first;
    int second;
};

bool IsEUCByte(int byte) { return byte >= 0xA1 && byte <= 0xFE; }
bool IsKatakana(int byte) { return byte >= 0xA1 && byte <= 0xDF; }
bool IsShiftJISLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF); }
bool IsShiftJISTrail(int byte) { return byte >= 0x40 && byte <= 0xFC; }

// Shift-JIS packs two rows of JIS X 0208 behind each lead byte, and steps over the trail byte 0x7F.
BytePair JISToShiftJIS(int row, int cell) {
    int lead = ((row + 1) >> 1) + (row < 0x5F ? 0x70 : 0xB0);
    if (row % 2 == 0) return {lead, cell + 0x7E};
    return {lead, cell + (cell < 0x60 ? 0x1F : 0x20)};
}

BytePair ShiftJISToJIS(int lead, int trail) {
    int evenRow = (lead - (lead < 0xA0 ? 0x70 : 0xB0)) * 2;
    if (trail >= 0x9F) return {evenRow, trail - 0x7E};
    return {evenRow - 1, trail - (trail < 0x80 ? 0x1F : 0x20)};
}

// One pass of a converter over a text. Without an output buffer it only counts.
class Pass {
public:
    Pass(std::string_view input, char* output) : input_(input), output_(output) {}

    int NextStorageByte() { return position_ < input_.size() ? uint8_t(input_[position_++]) : kEndOfText; }

    // The end of the text is no byte, so a pair that it cuts short leaves just its first.
    void Put(int byte) {
        if (byte == kEndOfText) return;
        if (output_) output_[length_] = static_cast<char>(byte);
        ++length_;
    }
    void Put(BytePair pair) {
        Put(pair.first);
        Put(pair.second);
    }

    int64_t OutputLength() const { return length_; }

private:
    std::string_view input_;
    size_t position_ = 0;
    char* output_;
    int64_t length_ = 0;
};

// Measures first and writes second, so that the result is allocated once.
CountedString Run(void (*converter)(Pass&), const CountedString& text) {
    Pass measuring(text.View(), nullptr);
    converter(measuring);

    CountedString result;
    result.Allocate(measuring.OutputLength());
    if (result.IsEmpty()) return result;
    Pass writing(text.View(), result.WritableAt(0));
    converter(writing);
    if (result.IsASCII()) result.SetEncoding(ASCIIEncoding);
    return result;
}

void ReadEUCJP(Pass& pass) {
    for (int c; (c = pass.NextStorageByte()) != kEndOfText;) {
        if (IsEUCByte(c)) {
            int d = pass.NextStorageByte();
            pass.Put(IsEUCByte(d) ? JISToShiftJIS(c - kHighBit, d - kHighBit) : BytePair{c, d});
        } else if (c == kSingleShift2) {
            int d = pass.NextStorageByte();
            if (!IsKatakana(d)) pass.Put(c);
            pass.Put(d);
        } else {
            pass.Put(c);
        }
    }
}

void WriteEUCJP(Pass& pass) {
    for (int c; (c = pass.NextStorageByte()) != kEndOfText;) {
        if (!IsShiftJISLead(c)) {
            if (IsKatakana(c)) pass.Put(kSingleShift2);
            pass.Put(c);
        } else if (int d = pass.NextStorageByte(); IsShiftJISTrail(d)) {
            auto [row, cell] = ShiftJISToJIS(c, d);
            pass.Put({row + kHighBit, cell + kHighBit});
        } else {
            pass.Put({c, d});
        }
    }
}

Mode ReadISO2022JPEscape(Pass& pass) {
    switch (pass.NextStorageByte()) {
    case '(': return pass.NextStorageByte() == 'I' ? Mode::Katakana : Mode::Roman;
    case '$': pass.NextStorageByte(); return Mode::TwoByte;
    case 'K': return Mode::TwoByte;
    default: return Mode::Roman;
    }
}

void ReadISO2022JP(Pass& pass) {
    Mode mode = Mode::Roman;
    for (int c; (c = pass.NextStorageByte()) != kEndOfText;) {
        if (c == '\n' || c == '\r') mode = Mode::Roman;

        if (c == kEscape) {
            mode = ReadISO2022JPEscape(pass);
        } else if (mode == Mode::TwoByte) {
            int d = pass.NextStorageByte();
            pass.Put(d == kEndOfText ? BytePair{c, d} : JISToShiftJIS(c, d));
        } else {
            pass.Put(mode == Mode::Katakana ? c ^ kHighBit : c);
        }
    }
}

void WriteISO2022JP(Pass& pass) {
    Mode mode = Mode::Roman;
    auto shiftTo = [&](Mode wanted) {
        constexpr BytePair kDesignations[] = {{'(', 'J'}, {'$', 'B'}, {'(', 'I'}};
        if (std::exchange(mode, wanted) == wanted) return;
        pass.Put(kEscape);
        pass.Put(kDesignations[static_cast<int>(wanted)]);
    };

    for (int c; (c = pass.NextStorageByte()) != kEndOfText;) {
        if (!IsShiftJISLead(c)) {
            shiftTo(IsKatakana(c) ? Mode::Katakana : Mode::Roman);
            pass.Put(IsKatakana(c) ? c - kHighBit : c);
        } else if (int d = pass.NextStorageByte(); IsShiftJISTrail(d)) {
            shiftTo(Mode::TwoByte);
            pass.Put(ShiftJISToJIS(c, d));
        } else {
            pass.Put({c, d});
            if (d == kEndOfText) return;
        }
    }
    shiftTo(Mode::Roman);
}

}  // namespace

CountedString EUCJPToShiftJIS(const CountedString& text) { return Run(ReadEUCJP, text); }
CountedString ISO2022JPToShiftJIS(const CountedString& text) { return Run(ReadISO2022JP, text); }
CountedString ShiftJISToEUCJP(const CountedString& text) { return Run(WriteEUCJP, text); }
CountedString ShiftJISToISO2022JP(const CountedString& text) { return Run(WriteISO2022JP, text); }

}  // namespace qz
