/*
 * Tests a message queue whose messages run on the thread that owns it, here the test's own thread.
 * Other threads hand work over with post, which returns at once, or send, which waits until the
 * message has run, the time limit passes, the apartment closes or the message is dropped. The
 * owner runs the work through pump, pumpOne or waitAndPump. Workers are real threads, so the tests
 * line both sides up by pumping until a worker is done or by waiting for the queue's descriptor to
 * become readable.
 */
#include "platform/automation/apartment.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace tev::automation {
namespace {

using namespace std::chrono_literals;
using Result = Apartment::SendResult;

// Reports whether the descriptor has something to read within the time given; zero only looks and
// returns. With a long limit it serves as a wait for another thread to queue its message. A
// timeout and a poll error both give false.
bool readable(int fd, int timeoutMs = 0) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

class ApartmentTest : public testing::Test {
 protected:
  // Created on the test's thread, which thereby becomes the owner.
  std::shared_ptr<Apartment> apartment = Apartment::create();
};

TEST_F(ApartmentTest, ASendFromAWorkerRunsOnTheOwnerThread) {
  std::thread::id ranOn;
  // The async policy is required: a deferred call would run inside get() on the owner thread, and
  // nothing would cross threads.
  auto worker = std::async(std::launch::async, [&] { return apartment->send([&] { ranOn = std::this_thread::get_id(); }, 10s); });
  while (worker.wait_for(0s) != std::future_status::ready) apartment->waitAndPump(10ms);
  EXPECT_EQ(worker.get(), Result::Handled);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(apartment->owner(), std::this_thread::get_id());
  EXPECT_EQ(apartment->pendingCount(), 0u);
}

TEST_F(ApartmentTest, ASendFromTheOwnerRunsAtOnceAheadOfQueuedMessages) {
  std::vector<int> order;
  apartment->post([&] { order.push_back(1); });
  // A limit of zero still succeeds, because a send from the owner runs in place and does not wait
  // in the queue. Message 1 was posted earlier but runs only in the pump below.
  EXPECT_EQ(apartment->send([&] { order.push_back(2); }, 0ms), Result::Handled);
  apartment->pump();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(ApartmentTest, AnUnpumpedSendTimesOutAndStillRunsLaterInOrder) {
  std::vector<int> order;
  const auto limit = 40ms;
  auto worker = std::async(std::launch::async, [&] {
    const auto start = std::chrono::steady_clock::now();
    // Nobody pumps while the test thread sits in worker.get(), so this is bound to use up its
    // limit.
    const Result first = apartment->send([&] { order.push_back(1); }, limit);
    const auto waited = std::chrono::steady_clock::now() - start;
    apartment->post([&] { order.push_back(2); });  // the worker goes on
    return std::pair{first, waited};
  });
  const auto [result, waited] = worker.get();
  EXPECT_EQ(result, Result::TimedOut);
  EXPECT_GE(waited, limit);
  // The timed-out message keeps its place in the queue, ahead of the one posted after it.
  EXPECT_EQ(apartment->pendingCount(), 2u);
  EXPECT_EQ(apartment->pump(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(ApartmentTest, KeepsOrderAcrossTenThousandMessagesFromTwoWorkers) {
  constexpr int kPerWorker = 5000;
  std::vector<std::pair<int, int>> received;  // (worker, sequence), owner thread only
  received.reserve(2 * kPerWorker);
  // Atomic because both workers may count a failure, unlike received, which only the owner's
  // thread touches.
  std::atomic<int> failures{0};
  auto work = [&](int id) {
    for (int seq = 0; seq < kPerWorker; ++seq) {
      // The id and sequence are captured by value, since a posted message can run after the loop
      // has moved on.
      auto message = [&received, id, seq] { received.emplace_back(id, seq); };
      // Mixing waiting sends with posts checks that the two kinds share one order.
      if (seq % 2 == 0) {
        if (apartment->send(message, 30s) != Result::Handled) ++failures;
      } else {
        if (apartment->post(message) != Apartment::PostResult::Queued) ++failures;
      }
    }
  };
  std::thread a(work, 0);
  std::thread b(work, 1);
  while (received.size() < 2u * kPerWorker) apartment->waitAndPump(100ms);
  a.join();
  b.join();
  // All messages have arrived by now; this pump would bring in a duplicate, which the size check
  // below would catch.
  apartment->pump();
  EXPECT_EQ(failures.load(), 0);
  ASSERT_EQ(received.size(), 2u * kPerWorker);
  int last[2] = {-1, -1};
  for (const auto& [id, seq] : received) {
    // The workers may interleave freely, but the numbers of one worker must rise by one without a
    // gap. Starting from -1 makes 0 the first number accepted.
    ASSERT_EQ(seq, last[id] + 1) << "worker " << id;
    last[id] = seq;
  }
  EXPECT_EQ(last[0], kPerWorker - 1);
  EXPECT_EQ(last[1], kPerWorker - 1);
}

TEST_F(ApartmentTest, CloseWakesBlockedSendersAndRefusesLaterOnes) {
  auto worker = std::async(std::launch::async, [&] {
    const auto start = std::chrono::steady_clock::now();
    const Result r = apartment->send([] { ADD_FAILURE() << "a closed apartment ran a message"; }, 60s);
    return std::pair{r, std::chrono::steady_clock::now() - start};
  });
  // Closing before the send was queued would test a refusal, not the waking of a blocked sender.
  ASSERT_TRUE(readable(apartment->fd(), 10000));  // the send is queued
  apartment->close();
  const auto [result, waited] = worker.get();
  EXPECT_EQ(result, Result::Closed);
  // Well under the 60 seconds of the send, so it was the close that ended the wait.
  EXPECT_LT(waited, 30s);
  EXPECT_TRUE(apartment->closed());
  EXPECT_EQ(apartment->pendingCount(), 0u);
  EXPECT_FALSE(readable(apartment->fd()));
  auto later = std::async(std::launch::async, [&] { return apartment->send([] {}, 60s); });
  EXPECT_EQ(later.get(), Result::Closed);
  EXPECT_EQ(apartment->post([] {}), Apartment::PostResult::Closed);
  // The owner is refused as well, although its sends would otherwise run in place.
  EXPECT_EQ(apartment->send([] {}, 0ms), Result::Closed);
  EXPECT_EQ(apartment->pump(), 0u);
}

TEST_F(ApartmentTest, AMessageMayPumpReentrantly) {
  std::vector<std::string> log;
  apartment->post([&] { log.push_back("1"); });
  apartment->post([&] {
    log.push_back("2 begins");
    apartment->post([&] { log.push_back("6 queued inside"); });
    // Takes what is queued at this moment: 3, 4 and the message just posted. The outer pump began
    // with four messages waiting, then finds the queue empty and returns early.
    const std::size_t nested = apartment->pump();
    log.push_back("2 ends after " + std::to_string(nested));
  });
  apartment->post([&] { log.push_back("3"); });
  apartment->post([&] { log.push_back("4"); });
  EXPECT_EQ(apartment->pump(), 2u);  // 1 and 2; the nested pump took 3, 4 and 6
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2 begins", "3", "4", "6 queued inside", "2 ends after 3"}));
  EXPECT_EQ(apartment->pendingCount(), 0u);
}

TEST_F(ApartmentTest, APumpLeavesMessagesQueuedByItsOwnMessagesForLater) {
  int runs = 0;
  // A std::function held by name lets the message post itself again.
  std::function<void()> again = [&] {
    ++runs;
    apartment->post(again);
  };
  apartment->post(again);
  // A pump is limited to the messages present when it starts; without that limit this one would
  // never return.
  EXPECT_EQ(apartment->pump(), 1u);
  EXPECT_EQ(apartment->pendingCount(), 1u);
  EXPECT_TRUE(apartment->pumpOne());
  EXPECT_EQ(runs, 2);
  // The message still queued refers to locals of this test, while the apartment lives longer, so
  // it is dropped before they go.
  apartment->discardPending();
}

TEST_F(ApartmentTest, TheFdIsReadableExactlyWhileMessagesArePending) {
  EXPECT_GE(apartment->fd(), 0);
  EXPECT_FALSE(readable(apartment->fd()));
  apartment->post([] {});
  apartment->post([] {});
  EXPECT_TRUE(readable(apartment->fd()));
  EXPECT_TRUE(apartment->pumpOne());
  // One of two messages is left, so running the first must not clear the signal.
  EXPECT_TRUE(readable(apartment->fd()));
  EXPECT_TRUE(apartment->pumpOne());
  EXPECT_FALSE(readable(apartment->fd()));
  EXPECT_FALSE(apartment->pumpOne());
  apartment->post([] {});
  EXPECT_TRUE(readable(apartment->fd()));
  apartment->discardPending();
  EXPECT_FALSE(readable(apartment->fd()));
}

TEST_F(ApartmentTest, AStoppedSendReturnsAndItsMessageIsDropped) {
  std::stop_source stop;
  bool ran = false;
  auto worker = std::async(std::launch::async, [&] { return apartment->send([&] { ran = true; }, 60s, stop.get_token()); });
  ASSERT_TRUE(readable(apartment->fd(), 10000));
  stop.request_stop();
  EXPECT_EQ(worker.get(), Result::Cancelled);
  apartment->pump();
  EXPECT_FALSE(ran);
  EXPECT_EQ(apartment->pendingCount(), 0u);

  // A post whose stop was requested before it ran is dropped too.
  std::stop_source postStop;
  apartment->post([&] { ran = true; }, postStop.get_token());
  postStop.request_stop();
  // A dropped message does not count as run.
  EXPECT_EQ(apartment->pump(), 0u);
  EXPECT_FALSE(ran);
}

TEST_F(ApartmentTest, AMessageMayStopAndJoinTheWorkerThatSentIt) {
  // The host closes the object from inside its event handler: the worker is
  // blocked in send() for this very message and must not be waited for.
  std::atomic<int> after{0};
  Result seen = Result::Handled;
  // Declared first and assigned afterwards so that the message can refer to it. The message runs
  // on this thread, in the loop below, when the assignment is already complete.
  std::jthread sender;
  sender = std::jthread([&](std::stop_token stop) {
    seen = apartment->send(
        [&] {
          sender.request_stop();
          sender.join();  // would never end if the worker waited for this message
          ++after;
        },
        60s, stop);
  });
  while (after.load() == 0) apartment->waitAndPump(100ms);
  // Reading this needs no lock: the worker stored it before ending, and the message joined the
  // worker. The send reports Cancelled even though its message was already running.
  EXPECT_EQ(seen, Result::Cancelled);
}

TEST_F(ApartmentTest, DiscardedSendsReturnCancelled) {
  auto worker = std::async(std::launch::async, [&] { return apartment->send([] {}, 60s); });
  ASSERT_TRUE(readable(apartment->fd(), 10000));
  apartment->discardPending();
  EXPECT_EQ(worker.get(), Result::Cancelled);
  // Unlike closing, discarding leaves the apartment usable, as the post and pump that follow show.
  EXPECT_FALSE(apartment->closed());
  apartment->post([] {});
  EXPECT_EQ(apartment->pump(), 1u);
}

TEST_F(ApartmentTest, OnlyTheOwnerPumps) {
  apartment->post([] {});
  auto other = std::async(std::launch::async, [&] { return apartment->pump() + (apartment->pumpOne() ? 1 : 0); });
  // Pumping from another thread runs nothing and leaves the message for the owner.
  EXPECT_EQ(other.get(), 0u);
  EXPECT_EQ(apartment->pump(), 1u);
}

}  // namespace
}  // namespace tev::automation
