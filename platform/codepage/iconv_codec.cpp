#include "platform/codepage/iconv_codec.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/codepage/code_points.h"
#include "platform/codepage/utf.h"

namespace tev::codepage::detail {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr const char* kUtf16 = "UTF-16LE";  // no byte-order mark is written
constexpr const char* kUtf32 = "UTF-32LE";

enum class Direction { Decode, Encode };

// The calling thread's descriptors, one per charset and direction. A failed
// open is remembered too, so an absent charset costs one attempt per thread.
class DescriptorCache {
 public:
  DescriptorCache() = default;
  DescriptorCache(const DescriptorCache&) = delete;
  DescriptorCache& operator=(const DescriptorCache&) = delete;
  ~DescriptorCache() {
    for (const Entry& e : entries_)
      if (e.cd != kNoDescriptor) iconv_close(e.cd);
  }

  // A descriptor in its initial state, or kNoDescriptor.
  iconv_t get(const char* charset, Direction direction) {
    for (const Entry& e : entries_) {
      if (e.direction == direction && e.charset == charset) {
        if (e.cd != kNoDescriptor) iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    }
    iconv_t cd = direction == Direction::Decode ? iconv_open(kUtf16, charset) : iconv_open(charset, kUtf32);
    entries_.push_back({charset, direction, cd});
    return cd;
  }

 private:
  struct Entry {
    std::string charset;
    Direction direction;
    iconv_t cd;
  };
  std::vector<Entry> entries_;
};

DescriptorCache& threadCache() {
  thread_local DescriptorCache cache;
  return cache;
}

void appendUtf16Le(std::u16string& out, const char* data, std::size_t size) {
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    out += static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                 (static_cast<unsigned char>(data[i + 1]) << 8));
  }
}

// One iconv call through a local buffer; `sink(data, size)` takes what it
// wrote. Returns 0 when the call went on as far as it could (all input taken or
// the buffer full), else the fault (EILSEQ at a bad character, EINVAL at a
// character cut off by the end of the input).
template <class Sink>
int convertSome(iconv_t cd, char*& inPtr, std::size_t& inLeft, Sink&& sink) {
  std::array<char, 4096> buffer;
  char* outPtr = buffer.data();
  std::size_t outLeft = buffer.size();
  const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  const int err = errno;
  sink(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
  return rc != static_cast<std::size_t>(-1) || err == E2BIG ? 0 : err;
}

// Converts one run of code points that holds no kInvalidInput.
void encodeRun(iconv_t cd, std::u32string_view run, std::string& out, std::size_t& unmappable) {
  std::string in;
  in.reserve(run.size() * 4);
  for (const char32_t cp : run) {
    for (int shift = 0; shift < 32; shift += 8) in += static_cast<char>((cp >> shift) & 0xFF);
  }
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  auto sink = [&out](const char* data, std::size_t size) { out.append(data, size); };
  while (inLeft > 0) {
    if (convertSome(cd, inPtr, inLeft, sink) == 0) continue;
    // The charset cannot hold this character (or refused it otherwise).
    const std::size_t skip = inLeft < 4 ? inLeft : 4;
    out += '?';
    ++unmappable;
    inPtr += skip;
    inLeft -= skip;
  }
  // Return to the initial shift state, for charsets that have one.
  std::array<char, 64> buffer;
  char* outPtr = buffer.data();
  std::size_t outLeft = buffer.size();
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
}

}  // namespace

bool iconvDecode(const char* charset, InvalidLength invalidLength, std::string_view bytes, std::u16string& out,
                 std::size_t& invalid) {
  iconv_t cd = threadCache().get(charset, Direction::Decode);
  if (cd == kNoDescriptor) return false;
  // iconv takes a non-const input pointer but does not write through it.
  char* inPtr = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  auto sink = [&out](const char* data, std::size_t size) { appendUtf16Le(out, data, size); };
  while (inLeft > 0) {
    const int err = convertSome(cd, inPtr, inLeft, sink);
    if (err == 0) continue;
    out += kReplacementChar;
    ++invalid;
    if (err == EINVAL) break;  // a character cut off by the end of the input
    const auto pos = static_cast<std::size_t>(inPtr - bytes.data());
    std::size_t skip = invalidLength(bytes, pos);
    if (skip < 1) skip = 1;
    if (skip > inLeft) skip = inLeft;
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

bool iconvEncode(const char* charset, std::u32string_view codePoints, std::string& out, std::size_t& unmappable) {
  iconv_t cd = threadCache().get(charset, Direction::Encode);
  if (cd == kNoDescriptor) return false;
  std::size_t start = 0;
  while (start <= codePoints.size()) {
    std::size_t end = codePoints.find(kInvalidInput, start);
    if (end == std::u32string_view::npos) end = codePoints.size();
    if (end > start) encodeRun(cd, codePoints.substr(start, end - start), out, unmappable);
    if (end == codePoints.size()) break;
    out += '?';
    ++unmappable;
    start = end + 1;
  }
  return true;
}

bool iconvAvailable(const char* charset) {
  return threadCache().get(charset, Direction::Decode) != kNoDescriptor &&
         threadCache().get(charset, Direction::Encode) != kNoDescriptor;
}

}  // namespace tev::codepage::detail
