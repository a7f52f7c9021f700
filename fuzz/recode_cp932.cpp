// recode_cp932 INPUT OUTPUT: writes INPUT to OUTPUT with every non-ASCII
// character inside an ordinary string or character literal replaced by
// the octal escapes of its CP932 bytes. g++ reaches the same bytes with
// -fexec-charset=CP932, which clang does not take; octal escapes mean the
// same to every compiler. Comments and everything outside literals stay as
// they are, and a #line directive keeps diagnostics on INPUT's lines.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

bool is_ident(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Recoder {
public:
    Recoder(const std::string& name, const std::string& text) : name_(name), in_(text) {}
    ~Recoder() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Recoder(const Recoder&) = delete;
    Recoder& operator=(const Recoder&) = delete;

    // False after a message on standard error.
    bool run(std::string& out) {
        cd_ = iconv_open("CP932", "UTF-8");
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "recode_cp932: iconv has no CP932\n");
            return false;
        }
        out = "#line 1 \"" + name_ + "\"\n";
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '/' && peek(1) == '/') {
                copy_until_line_end(out);
            } else if (c == '/' && peek(1) == '*') {
                copy_block_comment(out);
            } else if (is_digit(c) && (pos_ == 0 || !is_ident(in_[pos_ - 1]))) {
                copy_number(out);
            } else if (c == '"' || c == '\'') {
                const std::string prefix = literal_prefix();
                if (!prefix.empty() && prefix.back() == 'R') {
                    if (!copy_raw_string(out, prefix.size() > 1)) return false;
                } else if (!copy_literal(out, c, !prefix.empty())) {
                    return false;
                }
            } else {
                put(out, c);
            }
        }
        return true;
    }

private:
    char peek(std::size_t ahead) const {
        return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0';
    }

    void put(std::string& out, char c) {
        if (c == '\n') ++line_;
        out += c;
        ++pos_;
    }

    // The encoding prefix written right before the quote (u8, u, U, L, with
    // an R for a raw string), or empty.
    std::string literal_prefix() const {
        std::size_t start = pos_;
        while (start > 0 && is_ident(in_[start - 1])) --start;
        const std::string word = in_.substr(start, pos_ - start);
        for (const char* p : {"R", "u8", "u", "U", "L", "u8R", "uR", "UR", "LR"}) {
            if (word == p) return word;
        }
        return {};
    }

    void copy_until_line_end(std::string& out) {
        while (pos_ < in_.size() && in_[pos_] != '\n') put(out, in_[pos_]);
    }

    void copy_block_comment(std::string& out) {
        put(out, in_[pos_]);
        put(out, in_[pos_]);
        while (pos_ < in_.size() && !(in_[pos_] == '*' && peek(1) == '/')) put(out, in_[pos_]);
        if (pos_ < in_.size()) {
            put(out, in_[pos_]);
            put(out, in_[pos_]);
        }
    }

    // A pp-number, whose digit separators (1'000) are no character literal.
    void copy_number(std::string& out) {
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (is_ident(c) || c == '.') {
                put(out, c);
            } else if ((c == '+' || c == '-') && pos_ > 0 &&
                       (in_[pos_ - 1] == 'e' || in_[pos_ - 1] == 'E' || in_[pos_ - 1] == 'p' ||
                        in_[pos_ - 1] == 'P')) {
                put(out, c);
            } else if (c == '\'' && is_ident(peek(1))) {
                put(out, c);
            } else {
                break;
            }
        }
    }

    // One run of non-ASCII bytes as octal escapes of its CP932 bytes.
    bool recode_run(std::string& out) {
        std::size_t end = pos_;
        while (end < in_.size() && static_cast<unsigned char>(in_[end]) >= 0x80) ++end;
        std::string from = in_.substr(pos_, end - pos_);
        std::string to(from.size() * 2 + 4, '\0');
        char* src = from.data();
        std::size_t src_left = from.size();
        char* dst = to.data();
        std::size_t dst_left = to.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) {
            std::fprintf(stderr, "%s:%zu: a character in a literal has no CP932 form\n", name_.c_str(), line_);
            return false;
        }
        to.resize(to.size() - dst_left);
        for (unsigned char b : to) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(b));
            out += escape;
        }
        pos_ = end;
        return true;
    }

    // An ordinary literal: its non-ASCII characters recoded unless a prefix
    // fixes its encoding; escapes are copied whole, so \" does not end it.
    bool copy_literal(std::string& out, char quote, bool keep) {
        const std::size_t first_line = line_;
        put(out, in_[pos_]);
        while (pos_ < in_.size() && in_[pos_] != quote) {
            const char c = in_[pos_];
            if (c == '\n') {
                std::fprintf(stderr, "%s:%zu: literal runs past the line end\n", name_.c_str(), first_line);
                return false;
            }
            if (c == '\\') {
                put(out, c);
                if (pos_ < in_.size()) put(out, in_[pos_]);
            } else if (static_cast<unsigned char>(c) >= 0x80 && !keep) {
                if (!recode_run(out)) return false;
            } else {
                put(out, c);
            }
        }
        if (pos_ >= in_.size()) {
            std::fprintf(stderr, "%s:%zu: literal not closed\n", name_.c_str(), first_line);
            return false;
        }
        put(out, in_[pos_]);
        return true;
    }

    // R"delim( ... )delim": no escapes inside. An escape cannot stand in a
    // raw literal, so one with non-ASCII text is refused.
    bool copy_raw_string(std::string& out, bool prefixed) {
        const std::size_t first_line = line_;
        const std::size_t open = in_.find('(', pos_);
        if (open == std::string::npos) {
            std::fprintf(stderr, "%s:%zu: raw literal without '('\n", name_.c_str(), first_line);
            return false;
        }
        const std::string close = ")" + in_.substr(pos_ + 1, open - pos_ - 1) + "\"";
        const std::size_t end = in_.find(close, open);
        if (end == std::string::npos) {
            std::fprintf(stderr, "%s:%zu: raw literal not closed\n", name_.c_str(), first_line);
            return false;
        }
        for (std::size_t k = open; k < end && !prefixed; ++k) {
            if (static_cast<unsigned char>(in_[k]) >= 0x80) {
                std::fprintf(stderr, "%s:%zu: non-ASCII text in a raw literal cannot be recoded\n",
                             name_.c_str(), first_line);
                return false;
            }
        }
        while (pos_ < end + close.size()) put(out, in_[pos_]);
        return true;
    }

    std::string name_;
    const std::string& in_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recode_cp932 INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "recode_cp932: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    std::string out;
    Recoder recoder(argv[1], text);
    if (!recoder.run(out)) return 1;
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << out;
    output.close();
    if (!output) {
        std::fprintf(stderr, "recode_cp932: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
