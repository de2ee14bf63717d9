// Conversions run on several threads at once (the link engine's threads and the
// UI thread) and must give each the same results.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "platform/codepage/code_page.h"

namespace tev::codepage {
namespace {

struct Sample {
  CodePage page;
  std::string text;   // UTF-8
  std::string bytes;  // the page's bytes of it
  std::u16string wide;
};

TEST(Threads, EightThreadsConvertingAtOnceAgreeWithOneThread) {
  const std::string text = "日本語ｱｲｳ ABC \\~ 中文 \r\n";
  std::vector<Sample> samples;
  for (const CodePage page : {CodePage::ShiftJis, CodePage::Jis, CodePage::EucJp, CodePage::Gbk, CodePage::Big5,
                              CodePage::Utf7, CodePage::Utf8, CodePage::Utf16Le}) {
    Sample s{page, text, encodeFromUtf8(page, text).bytes, decodeToUtf16(page, encodeFromUtf8(page, text).bytes).text};
    samples.push_back(std::move(s));
  }

  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> mismatches{0};
  std::atomic<int> conversions{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the pages from a different starting point.
        const Sample& s = samples[static_cast<std::size_t>(t + round) % samples.size()];
        if (encodeFromUtf8(s.page, s.text).bytes != s.bytes) ++mismatches;
        if (decodeToUtf16(s.page, s.bytes).text != s.wide) ++mismatches;
        if (decodeToUtf8(s.page, s.bytes).text != toUtf8(s.wide)) ++mismatches;
        conversions += 3;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(conversions.load(), kThreads * kRounds * 3);
}

}  // namespace
}  // namespace tev::codepage
