/*
 * Evaluates an arithmetic expression given as text and returns a number, or an error with its
 * position and message. A recursive-descent parser computes while it reads: each precedence level
 * calls the next tighter one, from sums through Mod, \, products and signs to powers and
 * primaries, and parentheses and function arguments start again at the sum. The levels share the
 * read position, the nesting depth and the first fault. An empty value means failure and travels
 * up unchanged. One Parser serves one run, since nothing resets that state.
 */
#include "tool/services/eval/expression.h"

#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "tool/services/util/ascii_digit.h"

namespace tev::services {
namespace {

// Bounds the recursion, and with it the stack use. Parentheses and calls count together in depth_,
// while each run of signs has its own count; 200 are accepted and the 201st is refused.
constexpr int kMaxDepth = 200;

// The message is only pointed to, so it has to be text that outlives the parser, such as a
// literal.
struct Fault {
  EvalError error;
  std::size_t position;
  const char* message;
};

using Function = double (*)(double);

// What a function accepts; outside it the call is an invalid argument.
enum class Domain { Any, Positive, NonNegative };

// fn is a plain function pointer, so a lambda in the list must not capture anything. parseCall
// tests the domain before it calls fn.
struct FunctionEntry {
  std::string_view name;
  Function fn;
  Domain domain = Domain::Any;
};

double sgn(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// The whole list; any other name is refused.
const std::array<FunctionEntry, 11> kFunctions{{
    {"abs", [](double x) { return std::fabs(x); }},
    {"atn", [](double x) { return std::atan(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"exp", [](double x) { return std::exp(x); }},
    {"fix", [](double x) { return std::trunc(x); }},
    {"int", [](double x) { return std::floor(x); }},
    {"log", [](double x) { return std::log(x); }, Domain::Positive},
    {"sgn", sgn},
    {"sin", [](double x) { return std::sin(x); }},
    {"sqr", [](double x) { return std::sqrt(x); }, Domain::NonNegative},
    {"tan", [](double x) { return std::tan(x); }},
}};

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts are needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

locale_t cLocale() {
  // Created on the first call and kept for the life of the process, so callers must not free it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
class Parser {
 public:
  // Holds a view only: the text has to stay alive until run() has returned.
  explicit Parser(std::string_view text) : text_(text) {}

  EvalResult run() {
    EvalResult result;
    auto value = parseSum();
    // Trailing blanks are accepted. In "2 3" the first number parses and the fault is placed at
    // position 2, counted from 0.
    if (value && !atEnd()) fail(EvalError::Syntax, pos_, "unexpected text after the expression");
    if (fault_) {
      result.error = fault_->error;
      result.position = fault_->position;
      result.message = fault_->message;
      return result;
    }
    result.value = *value;
    return result;
  }

 private:
  using Value = std::optional<double>;

  // Keeps the first fault and ignores later ones, so the report names the original cause. The
  // returned nullopt lets a level record and leave in one statement.
  std::nullopt_t fail(EvalError error, std::size_t position, const char* message) {
    if (!fault_) fault_ = Fault{error, position, message};
    return std::nullopt;
  }

  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  bool atEnd() {
    skipBlanks();
    return pos_ >= text_.size();
  }
  bool take(char c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Reads a name at the current position without consuming it.
  std::string_view peekName() {
    skipBlanks();
    std::size_t end = pos_;
    if (end < text_.size() && isNameStart(text_[end])) {
      while (end < text_.size() && isNameChar(text_[end])) ++end;
    }
    return text_.substr(pos_, end - pos_);
  }

  // Applied to each result that could leave the finite range, so the values passed between levels
  // are finite. Position `at` is that of the operator, function name or number responsible.
  Value checked(double v, std::size_t at) {
    if (std::isnan(v)) return fail(EvalError::InvalidArgument, at, "invalid argument");
    if (std::isinf(v)) return fail(EvalError::Overflow, at, "overflow");
    return v;
  }

  // Rounds an operand of \ and Mod to a whole 32-bit number (halves to even).
  std::optional<std::int64_t> toLong(double v, std::size_t at) {
    double r = std::nearbyint(v);
    // Written as a negated range test so that NaN would be refused too. The range applies after
    // rounding: 2147483647.4 passes, while 2147483647.5 rounds up and overflows.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
      fail(EvalError::Overflow, at, "overflow");
      return std::nullopt;
    }
    return static_cast<std::int64_t>(r);
  }

  Value parseSum() {
    Value left = parseMod();
    while (left) {
      // Blanks are skipped before the position is taken, so a fault points at the operator itself.
      // The loop makes the operators left-associative: 10-4-3 is (10-4)-3 = 3.
      std::size_t at = (skipBlanks(), pos_);
      if (take('+')) {
        Value right = parseMod();
        if (!right) return std::nullopt;
        left = checked(*left + *right, at);
      } else if (take('-')) {
        Value right = parseMod();
        if (!right) return std::nullopt;
        left = checked(*left - *right, at);
      } else {
        break;
      }
    }
    return left;
  }

  Value parseMod() {
    Value left = parseIntDiv();
    while (left) {
      std::string_view name = peekName();
      // The whole name is compared and nothing is consumed on a mismatch, so "5 modulo 3" stops
      // here and run() reports the rest as unexpected text.
      if (!equalsNoCase(name, "mod")) break;
      std::size_t at = pos_;
      pos_ += name.size();
      left = integerOperation(left, parseIntDiv(), at, true);
    }
    return left;
  }

  Value parseIntDiv() {
    Value left = parseProduct();
    while (left) {
      std::size_t at = (skipBlanks(), pos_);
      if (!take('\\')) break;
      left = integerOperation(left, parseProduct(), at, false);
    }
    return left;
  }

  // a \ b or a Mod b on the operands rounded to whole 32-bit numbers.
  Value integerOperation(Value left, Value right, std::size_t at, bool modulo) {
    // The callers pass the right operand unchecked, so its failure, already recorded, is handed on
    // here.
    if (!left || !right) return std::nullopt;
    auto a = toLong(*left, at);
    auto b = toLong(*right, at);
    if (!a || !b) return std::nullopt;
    if (*b == 0) return fail(EvalError::DivisionByZero, at, "division by zero");
    if (modulo) return static_cast<double>(*a % *b);
    std::int64_t q = *a / *b;
    if (q > std::numeric_limits<std::int32_t>::max()) return fail(EvalError::Overflow, at, "overflow");
    return static_cast<double>(q);
  }

  Value parseProduct() {
    Value left = parseUnary(0);
    while (left) {
      std::size_t at = (skipBlanks(), pos_);
      if (take('*')) {
        Value right = parseUnary(0);
        if (!right) return std::nullopt;
        left = checked(*left * *right, at);
      } else if (take('/')) {
        Value right = parseUnary(0);
        if (!right) return std::nullopt;
        // Tested before dividing, because checked() would report 1/0 as an overflow and 0/0 as an
        // invalid argument.
        if (*right == 0.0) return fail(EvalError::DivisionByZero, at, "division by zero");
        left = checked(*left / *right, at);
      } else {
        break;
      }
    }
    return left;
  }

  // A sign binds looser than ^: -2^2 is -(2^2).
  Value parseUnary(int signs) {
    // parseProduct starts each operand at 0, so the count covers one unbroken run of signs, which
    // costs one call per sign.
    if (signs > kMaxDepth) return fail(EvalError::TooDeep, pos_, "expression nested too deeply");
    if (take('-')) {
      Value v = parseUnary(signs + 1);
      if (!v) return std::nullopt;
      return -*v;
    }
    if (take('+')) return parseUnary(signs + 1);
    return parsePower();
  }

  // Powers associate to the left: 2^3^2 is (2^3)^2 = 64, not 2^9.
  Value parsePower() {
    Value left = parsePrimary();
    while (left) {
      std::size_t at = (skipBlanks(), pos_);
      if (!take('^')) break;
      // The exponent may carry its own signs (2^-1), but not another ^.
      bool negative = false;
      int signs = 0;
      while (true) {
        if (take('-')) {
          negative = !negative;
        } else if (!take('+')) {
          break;
        }
        if (++signs > kMaxDepth) return fail(EvalError::TooDeep, pos_, "expression nested too deeply");
      }
      Value right = parsePrimary();
      if (!right) return std::nullopt;
      double exponent = negative ? -*right : *right;
      // pow would return infinity here and the fault would read as an overflow. A negative base
      // with a fractional exponent gives NaN, which checked() turns into an invalid argument.
      if (*left == 0.0 && exponent < 0) return fail(EvalError::DivisionByZero, at, "division by zero");
      left = checked(std::pow(*left, exponent), at);
    }
    return left;
  }

  Value parsePrimary() {
    skipBlanks();
    if (pos_ >= text_.size()) return fail(EvalError::Syntax, pos_, "a number is missing");
    char c = text_[pos_];
    if (c == '(') {
      if (++depth_ > kMaxDepth) return fail(EvalError::TooDeep, pos_, "expression nested too deeply");
      ++pos_;
      Value v = parseSum();
      if (!v) return std::nullopt;
      if (!take(')')) return fail(EvalError::Syntax, pos_, "a closing parenthesis is missing");
      // The depth comes down only on success. A failure ends the whole run, so the count no longer
      // matters then.
      --depth_;
      return v;
    }
    if (isDigit(c) || c == '.') return parseNumber();
    if (c == '&') return parseRadixNumber();
    if (isNameStart(c)) return parseCall();
    return fail(EvalError::Syntax, pos_, "unexpected character");
  }

  Value parseNumber() {
    std::size_t start = pos_;
    std::size_t end = pos_;
    while (end < text_.size() && isDigit(text_[end])) ++end;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." alone is not.
    bool digits = end > start;
    if (end < text_.size() && text_[end] == '.') {
      ++end;
      std::size_t fraction = end;
      while (end < text_.size() && isDigit(text_[end])) ++end;
      digits = digits || end > fraction;
    }
    if (!digits) return fail(EvalError::Syntax, start, "a number is malformed");
    if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
      std::size_t exp = end + 1;
      if (exp < text_.size() && (text_[exp] == '+' || text_[exp] == '-')) ++exp;
      std::size_t expDigits = exp;
      while (exp < text_.size() && isDigit(text_[exp])) ++exp;
      if (exp == expDigits) return fail(EvalError::Syntax, start, "a number is malformed");
      end = exp;
    }
    // A letter, digit or underscore directly after the number is refused, so "7 mod 3" needs the
    // blank before its operator.
    if (end < text_.size() && isNameChar(text_[end])) return fail(EvalError::Syntax, end, "a number is malformed");
    // strtod_l needs a terminated string, which a view does not provide. The scan above has
    // already limited the text to plain decimal forms, so hexadecimal or "inf" spellings do not
    // reach it.
    std::string literal(text_.substr(start, end - start));
    pos_ = end;
    // The C locale's reading, whatever locale the program runs under: a
    // decimal comma locale would stop at the point.
    double v = strtod_l(literal.c_str(), nullptr, cLocale());
    return checked(v, start);
  }

  Value parseRadixNumber() {
    std::size_t start = pos_;
    std::size_t at = pos_ + 1;
    if (at >= text_.size()) return fail(EvalError::Syntax, start, "a number is malformed");
    char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at])));
    int radix = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
    if (radix == 0) return fail(EvalError::Syntax, start, "a number is malformed");
    ++at;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (at < text_.size()) {
      char d = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at])));
      // 99 marks a character that is no digit in either radix, which ends the loop. An 8 ends an
      // octal number likewise, and the test after the loop then refuses "&O18".
      int digit = isDigit(d) ? d - '0' : (d >= 'A' && d <= 'F' ? d - 'A' + 10 : 99);
      if (digit >= radix) break;
      value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
      // Checked after each digit, so the 64-bit product cannot wrap however long the run is.
      // Leading zeros do not count.
      if (value > 0xFFFFFFFFull) return fail(EvalError::Overflow, start, "overflow");
      ++digits;
      ++at;
    }
    if (digits == 0 || (at < text_.size() && isNameChar(text_[at]))) {
      return fail(EvalError::Syntax, start, "a number is malformed");
    }
    pos_ = at;
    // Values that fit in 16 bits are read as signed 16-bit numbers, larger ones as signed 32-bit
    // numbers: &HFFFF is -1, &H10000 is 65536 and &HFFFFFFFF is -1. The value decides, not the
    // number of digits, so &H0000FFFF is -1 too.
    if (value <= 0xFFFFu) return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
  }

  Value parseCall() {
    std::size_t start = pos_;
    std::string_view name = peekName();
    const FunctionEntry* entry = nullptr;
    for (const auto& f : kFunctions) {
      if (equalsNoCase(f.name, name)) entry = &f;
    }
    if (!entry) {
      // Mod where an operand should start, as in "5 + mod 3", means that its left operand is
      // missing, so it is not reported as an unknown name.
      if (equalsNoCase(name, "mod")) return fail(EvalError::Syntax, start, "a number is missing");
      return fail(EvalError::UnknownName, start, "names are not allowed");
    }
    pos_ += name.size();
    if (!take('(')) return fail(EvalError::Syntax, pos_, "a function needs its argument in parentheses");
    if (++depth_ > kMaxDepth) return fail(EvalError::TooDeep, pos_, "expression nested too deeply");
    Value arg = parseSum();
    if (!arg) return std::nullopt;
    if (!take(')')) return fail(EvalError::Syntax, pos_, "a closing parenthesis is missing");
    --depth_;
    // Without this test log of 0 would return minus infinity and be reported as an overflow.
    if ((entry->domain == Domain::Positive && *arg <= 0.0) || (entry->domain == Domain::NonNegative && *arg < 0.0)) {
      return fail(EvalError::InvalidArgument, start, "invalid argument");
    }
    return checked(entry->fn(*arg), start);
  }

  std::string_view text_;
  // Zero-based index of the next unread char; the positions in faults use the same count.
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::optional<Fault> fault_;
};

}  // namespace

EvalResult evaluateExpression(std::string_view text) { return Parser(text).run(); }

}  // namespace tev::services
