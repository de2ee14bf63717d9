/*
 * Exercises TtyPort against a pseudo-terminal: the port opens the slave by its path, while the
 * test sends, receives or hangs up on the master. The cases go from line settings through data in
 * both directions to the ways a blocked call ends, namely time-out, close and hang-up, and finish
 * with opens that must be refused. Cases about waking a blocked call start it on a second thread
 * and wait until the kernel shows that thread asleep before they act, since otherwise the close
 * could come before the call had blocked.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/serial/tty_port.h"
#include "tests/platform/serial/pty_pair.h"

namespace tev::serial {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::pattern;
using test::PtyPair;

// A failed open is recorded but does not stop the calling test, which gets a null pointer. Callers
// therefore assert on the port before they use it.
std::unique_ptr<TtyPort> openOrFail(const std::string& path, int baud = kDefaultBaud) {
  OpenResult result = TtyPort::open(path, baud);
  EXPECT_TRUE(result) << result.error;
  return std::move(result.port);
}

// Reads until `count` bytes came or a read ends with anything but data.
std::vector<std::uint8_t> readExactly(TtyPort& port, std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1024];
  while (bytes.size() < count) {
    // The timeout applies to each read, not to the whole call. Asking for no more than is still
    // missing leaves later bytes in the port for the next read.
    const ReadResult r = port.read(std::span(chunk, std::min(sizeof chunk, count - bytes.size())), timeout);
    if (r.status != ReadStatus::Data) break;
    bytes.insert(bytes.end(), chunk, chunk + r.count);
  }
  return bytes;
}

// Waits until thread `tid` sleeps in the kernel (blocked in its poll).
bool waitUntilSleeping(pid_t tid) {
  const std::string statFile = "/proc/self/task/" + std::to_string(tid) + "/stat";
  const auto deadline = Clock::now() + 5s;
  while (Clock::now() < deadline) {
    std::ifstream in(statFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line reads like "123 (name) S ...". The name may itself contain spaces and parentheses,
    // so the state letter is looked up after the last closing one. S is an interruptible sleep of
    // whatever cause, not of poll alone.
    const auto paren = text.rfind(')');
    if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'S') return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// A read started on another thread; tells its thread id once it is about to block.
struct BlockedRead {
  // Declared before the future on purpose: members are destroyed in reverse order, and the future
  // of std::async waits for its thread, so the id outlives the thread that writes it.
  std::atomic<pid_t> tid{0};
  std::future<ReadResult> result;
  // The thread keeps a pointer to this object and a reference to the port, so neither may move or
  // go away before the read has ended.
  BlockedRead(TtyPort& port, std::chrono::milliseconds timeout) {
    result = std::async(std::launch::async, [this, &port, timeout] {
      std::uint8_t buf[64];
      tid = static_cast<pid_t>(::syscall(SYS_gettid));
      return port.read(buf, timeout);
    });
    while (tid.load() == 0) std::this_thread::yield();
    EXPECT_TRUE(waitUntilSleeping(tid.load()));
  }
};

class TtyPortTest : public ::testing::Test {
 protected:
  PtyPair pty;
};

// ---- line settings ---------------------------------------------------------

struct BaudCase {
  const char* name;
  int baud;
  // The termios constant, which is a code and need not equal the rate as a number.
  speed_t code;
};

class TtyPortLineSettings : public TtyPortTest, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(TtyPortLineSettings, AreRaw8N1WithoutFlowControl) {
  auto port = openOrFail(pty.slavePath(), GetParam().baud);
  ASSERT_TRUE(port);
  // The pair's slave descriptor and the port refer to the same terminal, so the settings made by
  // the port can be read back here.
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slaveFd(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), GetParam().code);
  EXPECT_EQ(::cfgetispeed(&t), GetParam().code);
  // The character size is a field of several bits, so it is masked and compared as a whole. On the
  // next line, clear bits mean no parity, one stop bit and no RTS/CTS.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  // CREAD turns the receiver on, and CLOCAL makes the line ignore the modem control signals.
  EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  // ICANON would hold input back until a line end, and ISIG would turn byte 0x03 into a signal
  // instead of data.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(port->baud(), GetParam().baud);
  EXPECT_EQ(port->path(), pty.slavePath());
  EXPECT_FALSE(port->hasLineErrorCounters());  // a pseudo-terminal keeps none
}

INSTANTIATE_TEST_SUITE_P(Bauds, TtyPortLineSettings,
                         ::testing::Values(BaudCase{"b1200", 1200, B1200}, BaudCase{"b38400", 38400, B38400},
                                           BaudCase{"b115200", 115200, B115200},
                                           BaudCase{"b921600", 921600, B921600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TtyPortTest, DefaultBaudIs38400) {
  // Opened without a baud argument, unlike openOrFail, which passes one on every time.
  OpenResult result = TtyPort::open(pty.slavePath());
  ASSERT_TRUE(result) << result.error;
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slaveFd(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B38400));
}

// ---- bytes both ways -------------------------------------------------------

TEST_F(TtyPortTest, CarriesAFrameBothWaysUnchanged) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  // Every byte value that a cooked line would change: CR, LF, XON, XOFF, ^C, 0xFF.
  std::vector<std::uint8_t> frame = pattern(32);
  frame[0] = '\r', frame[1] = '\n', frame[2] = 0x11, frame[3] = 0x13, frame[4] = 0x03, frame[5] = 0xFF, frame[6] = 0;

  pty.send(frame);
  EXPECT_EQ(readExactly(*port, 32, 1000ms), frame);

  const WriteResult w = port->write(frame);
  EXPECT_EQ(w.status, WriteStatus::Ok);
  EXPECT_EQ(w.written, 32u);
  // With echo left on, the bytes sent earlier would come out of the master ahead of this frame and
  // break the comparison.
  EXPECT_EQ(pty.receive(32, 1000ms), frame);
}

TEST_F(TtyPortTest, CarriesA4KBurstBothWays) {
  auto port = openOrFail(pty.slavePath(), 921600);
  ASSERT_TRUE(port);
  const auto burst = pattern(4096, 3);

  // The sender has its own thread because a write to the master blocks once the pty is full, until
  // the port reads. The reading side needs at least four rounds, as readExactly takes at most 1024
  // bytes at a time.
  auto sender = std::async(std::launch::async, [&] { pty.send(burst); });
  EXPECT_EQ(readExactly(*port, burst.size(), 2000ms), burst);
  // Waits for the sender and rethrows its exception, if it had one, before the direction is
  // reversed.
  sender.get();

  auto receiver = std::async(std::launch::async, [&] { return pty.receive(burst.size(), 2000ms); });
  const WriteResult w = port->write(burst);
  EXPECT_EQ(w.status, WriteStatus::Ok);
  EXPECT_EQ(w.written, burst.size());
  EXPECT_EQ(receiver.get(), burst);
}

// ---- time-outs, close, hang-up --------------------------------------------

TEST_F(TtyPortTest, ReadTimesOutAfterItsTimeout) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  std::uint8_t buf[32];

  auto start = Clock::now();
  EXPECT_EQ(port->read(buf, 10ms).status, ReadStatus::Timeout);
  const auto waited = Clock::now() - start;
  // The lower bound is exact, as a read must not give up early. The upper one is wide to leave
  // room for a busy machine.
  EXPECT_GE(waited, 10ms);
  EXPECT_LT(waited, 500ms);

  start = Clock::now();
  EXPECT_EQ(port->read(buf, 0ms).status, ReadStatus::Timeout);
  EXPECT_LT(Clock::now() - start, 20ms);
}

TEST_F(TtyPortTest, ReadWithZeroTimeoutTakesWhatIsThere) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  pty.send(pattern(5));
  // The bytes travel through the pty asynchronously: wait for them, then look without waiting.
  std::uint8_t buf[32];
  // Asking for one byte waits for the first arrival and leaves the others to the reads without a
  // wait.
  ReadResult r = port->read(std::span(buf, 1), 1000ms);
  ASSERT_EQ(r.status, ReadStatus::Data);
  std::size_t total = r.count;
  while (total < 5) {
    r = port->read(std::span(buf + total, 32 - total), 0ms);
    if (r.status != ReadStatus::Data) break;
    total += r.count;
  }
  EXPECT_EQ(total, 5u);
}

// What has arrived and no read has taken yet is told, so that a reader held
// up can be known to be behind; a closed port tells nothing.
TEST_F(TtyPortTest, BytesNoReadHasTakenAreTold) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  EXPECT_EQ(port->pendingInput(), 0u);
  pty.send(pattern(40));
  // The bytes travel through the pty asynchronously.
  const auto deadline = Clock::now() + 2s;
  while (port->pendingInput() < 40 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(port->pendingInput(), 40u);
  EXPECT_EQ(readExactly(*port, 32, 1000ms).size(), 32u);
  // 40 arrived and 32 were taken, so 8 are left.
  EXPECT_EQ(port->pendingInput(), 8u);
  port->close();
  EXPECT_EQ(port->pendingInput(), 0u);
}

TEST_F(TtyPortTest, CloseFromAnotherThreadWakesABlockedReader) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  BlockedRead reader(*port, 10s);

  const auto start = Clock::now();
  port->close();
  ASSERT_EQ(reader.result.wait_for(1s), std::future_status::ready);
  // Far below the 10 s of the read, so it was the close that ended it.
  EXPECT_LT(Clock::now() - start, 50ms);
  EXPECT_EQ(reader.result.get().status, ReadStatus::Closed);
}

TEST_F(TtyPortTest, NoLimitReadEndsOnClose) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  // A negative timeout sets no limit, so nothing but the close can end this read while the line is
  // silent.
  BlockedRead reader(*port, -1ms);
  port->close();
  ASSERT_EQ(reader.result.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(reader.result.get().status, ReadStatus::Closed);
}

TEST_F(TtyPortTest, CloseFromAnotherThreadWakesABlockedWriter) {
  // At 1200 baud the write's own bound is minutes; nobody reads the master, so
  // the pty fills up and the writer waits until the close.
  auto port = openOrFail(pty.slavePath(), 1200);
  ASSERT_TRUE(port);
  // 262144 bytes at ten bits each take about 2184 s at 1200 baud, so the write cannot time out
  // within the test.
  const auto bytes = pattern(256 * 1024);
  std::atomic<pid_t> tid{0};
  auto writer = std::async(std::launch::async, [&] {
    tid = static_cast<pid_t>(::syscall(SYS_gettid));
    return port->write(bytes);
  });
  while (tid.load() == 0) std::this_thread::yield();
  ASSERT_TRUE(waitUntilSleeping(tid.load()));

  const auto start = Clock::now();
  port->close();
  ASSERT_EQ(writer.wait_for(1s), std::future_status::ready);
  EXPECT_LT(Clock::now() - start, 50ms);
  const WriteResult w = writer.get();
  EXPECT_EQ(w.status, WriteStatus::Closed);
  // The count tells how much went out before the close, which is less than the whole.
  EXPECT_LT(w.written, bytes.size());
}

TEST_F(TtyPortTest, WriteThatCannotGoOutTimesOutOnItsOwnBound) {
  auto port = openOrFail(pty.slavePath(), 921600);
  ASSERT_TRUE(port);
  const auto bytes = pattern(64 * 1024);  // more than the pty holds; 100 ms + 711 ms on the line
  const auto start = Clock::now();
  const WriteResult w = port->write(bytes);
  const auto took = Clock::now() - start;
  EXPECT_EQ(w.status, WriteStatus::Timeout);
  EXPECT_GT(w.written, 0u);
  EXPECT_LT(w.written, bytes.size());
  // The bound is 65536 * 10 / 921600 s, about 711 ms, plus 100 ms. The check sits slightly below
  // the sum of 811 ms.
  EXPECT_GE(took, 800ms);
  EXPECT_LT(took, 3s);
}

TEST_F(TtyPortTest, HangUpIsReportedAsGoneNotAsATimeout) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  BlockedRead reader(*port, 10s);
  pty.closeMaster();
  ASSERT_EQ(reader.result.wait_for(1s), std::future_status::ready);
  EXPECT_EQ(reader.result.get().status, ReadStatus::Gone);

  // It stays gone, at once, for reads and writes alike.
  std::uint8_t buf[8];
  const auto start = Clock::now();
  // The long timeout shows that a line that is gone is reported without waiting.
  EXPECT_EQ(port->read(buf, 5s).status, ReadStatus::Gone);
  EXPECT_LT(Clock::now() - start, 100ms);
  EXPECT_EQ(port->write(pattern(4)).status, WriteStatus::Gone);
  EXPECT_TRUE(port->isOpen());  // gone is not closed: the owner still closes it
}

TEST_F(TtyPortTest, ClosedPortRefusesReadsAndWritesAndCanBeReopened) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  port->close();
  port->close();  // idempotent
  EXPECT_FALSE(port->isOpen());
  std::uint8_t buf[4];
  EXPECT_EQ(port->read(buf, 1000ms).status, ReadStatus::Closed);
  EXPECT_EQ(port->write(pattern(4)).status, WriteStatus::Closed);

  // The first object still exists here, so it is close() and not the destructor that has released
  // the device.
  auto again = openOrFail(pty.slavePath());
  ASSERT_TRUE(again);
  pty.send(pattern(3));
  EXPECT_EQ(readExactly(*again, 3, 1000ms), pattern(3));
}

TEST_F(TtyPortTest, SecondOpenOfAHeldDeviceIsRefusedAsBusy) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  // The pair's own slave descriptor does not make the device busy, as the first open shows. The
  // port that holds it does.
  OpenResult second = TtyPort::open(pty.slavePath());
  EXPECT_FALSE(second);
  EXPECT_EQ(second.errnum, EBUSY);
  EXPECT_NE(second.error.find("in use"), std::string::npos) << second.error;
  EXPECT_NE(second.error.find(pty.slavePath()), std::string::npos) << second.error;

  port.reset();  // the destructor releases the device
  EXPECT_TRUE(TtyPort::open(pty.slavePath()));
}

TEST_F(TtyPortTest, MovedPortKeepsTheLineAndTheOldOneIsClosed) {
  auto port = openOrFail(pty.slavePath());
  ASSERT_TRUE(port);
  // The unique_ptr keeps its object and only the content moves out, so the emptied port can still
  // be asked below.
  TtyPort moved(std::move(*port));
  std::uint8_t buf[4];
  EXPECT_EQ(port->read(buf, 0ms).status, ReadStatus::Closed);
  EXPECT_FALSE(port->isOpen());
  EXPECT_TRUE(moved.isOpen());
  pty.send(pattern(4));
  EXPECT_EQ(readExactly(moved, 4, 1000ms), pattern(4));
}

// ---- refused opens ---------------------------------------------------------

class TtyPortRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("tev_serial_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "folder");
    // The temporary stream is closed at the end of the statement, so the text is on file before a
    // test opens it.
    std::ofstream(dir_ / "file") << "not a device";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(TtyPortRefusal, MissingDeviceIsNamed) {
  const std::string path = (dir_ / "ttyUSB9").string();
  OpenResult r = TtyPort::open(path);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.errnum, ENOENT);
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("does not exist"), std::string::npos) << r.error;
}

TEST_F(TtyPortRefusal, NonTerminalsAreRefused) {
  struct Case {
    const char* name;
    std::string path;
  };
  // /dev/null passes a check for character devices, so being one is not enough. All three must
  // give ENOTTY, although the system itself answers EISDIR when a folder is opened for writing.
  const Case cases[] = {
      {"folder", (dir_ / "folder").string()},
      {"regular file", (dir_ / "file").string()},
      {"character device that is no terminal", "/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenResult r = TtyPort::open(c.path);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.errnum, ENOTTY);
    EXPECT_NE(r.error.find("not a serial device"), std::string::npos) << r.error;
  }
  // A refused regular file is left as it was.
  std::ifstream in(dir_ / "file");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "not a device");
}

TEST(TtyPortBaud, UnsupportedBaudFailsTheOpenWithTheChoices) {
  PtyPair pty;
  // The device exists and is free, so the rate alone causes the refusal. 1000000 is refused
  // although Linux has a termios constant for it, and the text must name both the rate asked for
  // and the supported ones, such as 921600.
  for (int baud : {0, -9600, 14400, 1000000}) {
    SCOPED_TRACE(baud);
    OpenResult r = TtyPort::open(pty.slavePath(), baud);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.errnum, EINVAL);
    EXPECT_NE(r.error.find(std::to_string(baud)), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("921600"), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace tev::serial
