// The host bridge: what each operation sends with and without a host, the slot semantics of the
// host's answers, the lazily made singletons, and the answer receiver's wiring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/ad_manager.h"
#include "game/bridge/android_control.h"
#include "game/bridge/android_helper.h"
#include "game/bridge/bridge_components.h"
#include "game/bridge/rewarded_advert.h"
#include "game/bridge/singleton.h"
#include "game/pages/home_page.h"
#include "game/pages/win_page.h"
#include "tests/support/main_scene.h"

using engine::HostArg;

namespace {

// One argument as text: s"x", i3, btrue.
std::string ArgText(const HostArg& a) {
  // The switch has no default, so a kind without its own case falls through to the "?" at the end.
  // A new HostArg kind needs a case here before tests can tell its values apart.
  switch (a.kind) {
    case HostArg::Kind::String:
      return "s\"" + a.s + "\"";
    case HostArg::Kind::Int:
      return "i" + std::to_string(a.i);
    case HostArg::Kind::Bool:
      return a.b ? "btrue" : "bfalse";
  }
  return "?";
}

// Joins the arguments so that type and order both count in a comparison: setMessageAdSize with 320
// and 50 becomes setMessageAdSize(i320,i50), while the text "3" stays s"3" and cannot pass for the
// number i3. A call without arguments ends in "()".
std::string CallText(const engine::HostCall& call) {
  std::string out = call.method + "(";
  for (size_t i = 0; i < call.args.size(); ++i) out += (i ? "," : "") + ArgText(call.args[i]);
  return out + ")";
}

// A headless engine with the answer receiver in its scene, and the game's log captured.
class Bridge : public ::testing::Test {
 protected:
  // Builds a fresh engine, platform and pair of singletons, so a test can call it once per case in
  // a loop. It empties log but not ran, which is why looping tests clear ran themselves.
  void Start(bool hasHost) {
    // The old engine was built on the old platform, so it has to go before platform is replaced
    // below. Clearing log afterwards also drops whatever the old engine logged on its way out.
    eng.reset();
    log.clear();
    // The singletons outlive the engine and keep their callback slots and observers. Deposing them
    // makes the next Instance() build a new object, so nothing registered by one case can run in
    // the next.
    AndroidControl::Depose();
    AdControl::Depose();
    engine::HeadlessConfig config;
    config.hasHost = hasHost;
    platform = std::make_unique<engine::HeadlessPlatform>(config);
    eng = std::make_unique<engine::Engine>(*platform, "assets");
    RegisterBridgeComponents();
    helper = eng->GetScene().CreateNode("AndroidHelper")->AddComponent<AndroidHelper>();
    // Quiet does not cut off the sink set next: the tests still find the bridge's messages in log.
    engine::SetLogQuiet(true);
    engine::SetLogSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
      // The tests compare log as a whole, so messages with other tags must stay out. The message
      // is a view and is copied into a string, because it need not live longer than this call.
      if (tag == "bridge") log.emplace_back(message);
    });
  }
  // The sink captures this fixture, so it is removed first, before the fixture goes away. Quiet is
  // turned off again because the setting is shared by the later tests of the process.
  void TearDown() override {
    engine::SetLogSink({});
    engine::SetLogQuiet(false);
    eng.reset();
    AndroidControl::Depose();
    AdControl::Depose();
  }

  // Lists every call the current platform has recorded. Start replaces the platform, so the list
  // begins again there and can be compared whole.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& call : platform->HostCalls()) out.push_back(CallText(call));
    return out;
  }
  // Queues answers and delivers them in the next frame, as the host would.
  void Answer(const std::string& method, const std::string& argument = "") {
    // Queueing alone runs nothing; the frame delivers the answer. When Answer returns, the
    // registered callback has run, and tests can look at ran and log straight away.
    platform->QueueHostAnswer(method, argument);
    eng->Frame();
  }
  // Makes a callback that appends its label to ran, so comparing ran checks which callbacks ran,
  // how often and in what order. The label is copied into it, but the fixture is held by pointer
  // and must still exist when it runs.
  Callback Mark(const std::string& what) {
    return [this, what] { ran.push_back(what); };
  }

  // Declared before eng, and so destroyed after it, because the engine works on a reference to
  // this platform.
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::Engine> eng;
  // Points into the scene of eng, so it must not be used once eng is reset.
  AndroidHelper* helper = nullptr;
  // The bridge's messages since the last Start, oldest first.
  std::vector<std::string> log;
  // Labels of the Mark callbacks that have run, in order. Start leaves it as it is.
  std::vector<std::string> ran;
};

// Fetches the instance on each use. A reference kept across Start would dangle, since Start
// deposes the singleton.
AdControl& Ad() { return *AdControl::Instance(); }

// One operation and the host calls it should lead to. The operation is kept as a function because
// it may run only after Start has remade the singletons.
struct OutgoingCase {
  const char* name;
  std::function<void()> call;
  std::vector<std::string> sent;  // with a host
};

// Two tests share this table: with a host, sent is what the platform records; without one, it is
// what the onCall observer sees. An empty list, as for the payment limits, means the operation
// only registers callbacks. For the mission, tools, market and general calls the first argument is
// itself the host method's name, so "begin" with "p" is sent as begin(s"p").
std::vector<OutgoingCase> OutgoingCases() {
  return {
      {"rewarded", [] { Ad().ShowRwAd("gold_video", {}, {}, {}); }, {"showRwAd(s\"gold_video\")"}},
      {"rewarded, empty id", [] { Ad().ShowRwAd("", {}, {}, {}); }, {"showRwAd()"}},
      {"interstitial", [] { Ad().ShowIntAd("level_win", {}, {}); }, {"showIntAd(s\"level_win\")"}},
      {"interstitial, second form", [] { Ad().ShowInterstitial("x", {}, {}, {}); }, {"showInterstitial(s\"x\")"}},
      {"splash advert, empty id", [] { Ad().ShowSplashAd("", {}, {}); }, {"showSplashAd()"}},
      {"banner", [] { Ad().ShowBanner(); }, {"showBanner()"}},
      {"splash", [] { Ad().ShowSplash(); }, {"showSplash()"}},
      {"hide message advert", [] { Ad().HideMessageAd(); }, {"hideMessageAd()"}},
      {"vibrate", [] { Ad().Vibrate(); }, {"setVibrator()"}},
      {"exit", [] { Ad().Exit(); }, {"quit()"}},
      {"event", [] { Ad().SendUMengMsg("house"); }, {"umengOnEvent(s\"house\")"}},
      {"event with value", [] { Ad().SendUMengMsg("Level_in", "7"); }, {"umengOnEvent(s\"Level_in\",s\"7\")"}},
      {"event, second form", [] { Ad().SendEvent("a", "b"); }, {"umengOnEvent(s\"a\",s\"b\")"}},
      {"server message, empty name passed", [] { Ad().GetServerMessage("", {}, {}); }, {"GetExtraParams(s\"\")"}},
      {"play time", [] { Ad().GetIndulgenceTime({}); }, {"GetIndulgenceTime()"}},
      {"payment limits", [] { Ad().SetPayOfMonthCallBack({}, {}); }, {}},
      {"message advert", [] { Ad().ShowMessageAdWithDP("m", {}, 3, -4); }, {"showMessageAdWithDP(s\"m\",i3,i-4)"}},
      {"message advert size", [] { Ad().SetMessageAdSize(320, 50); }, {"setMessageAdSize(i320,i50)"}},
      {"extra params", [] { AndroidControl::Instance()->SetExcString("p"); }, {"GetExtraParams(s\"p\")"}},
      {"level statistics",
       [] { AndroidControl::Instance()->CallAndroidLevelStatisticsFunc("id", "3"); },
       {"levelStatistics(s\"id\",s\"3\")"}},
      {"event statistics",
       [] { AndroidControl::Instance()->CallAndroidEventStatisticsFunc("id", ""); },
       {"eventStatistics(s\"id\",s\"\")"}},
      {"start mission",
       [] { AndroidControl::Instance()->CallAndroidStartMissionFunc("begin", "p"); },
       {"begin(s\"p\")"}},
      {"end mission",
       [] { AndroidControl::Instance()->CallAndroidEndMissionFunc("end", "p", true, "f"); },
       {"end(s\"p\",btrue,s\"f\")"}},
      {"tools", [] { AndroidControl::Instance()->CallAndroidUseToolsFunc("use", "t"); }, {"use(s\"t\")"}},
      {"market", [] { AndroidControl::Instance()->CallAndroidSkipMarketFunc("market"); }, {"market()"}},
      {"general call, empty para", [] { AndroidControl::Instance()->CallAndroidFunc("f", "", {}); }, {"f()"}},
      {"general call", [] { AndroidControl::Instance()->CallAndroidFunc("f", "x", {}); }, {"f(s\"x\")"}},
      {"has reward video",
       [] {
         // The variable starts true, so the check below shows that the call does not turn it
         // false. It runs inside the case and therefore in both tests that use the table, with and
         // without a host.
         bool isAD = true;
         AndroidControl::Instance()->IsHasRewardVideo(isAD);
         EXPECT_TRUE(isAD);
       },
       {"hasRewardVideo()"}},
      {"quit", [] { AndroidControl::Instance()->CallQuitFunc(); }, {"quit()"}},
  };
}

}  // namespace

TEST_F(Bridge, EachOperationCallsItsHostMethodWithItsArguments) {
  for (const OutgoingCase& c : OutgoingCases()) {
    SCOPED_TRACE(c.name);
    Start(true);
    c.call();
    // The whole list is compared, so an additional call fails the test just as a missing one does.
    EXPECT_EQ(Calls(), c.sent);
  }
}

TEST_F(Bridge, WithoutAHostNothingIsSentButEveryCallIsSeen) {
  for (const OutgoingCase& c : OutgoingCases()) {
    SCOPED_TRACE(c.name);
    Start(false);
    std::vector<std::string> seen;
    // Set after Start, which deposes the instance that would hold it. It refers to this
    // iteration's seen, so it must not be called later; the next Start or TearDown drops it with
    // the singleton.
    AndroidControl::Instance()->onCall = [&seen](const std::string& method, const std::vector<HostArg>& args,
                                                 bool sent) {
      EXPECT_FALSE(sent);
      seen.push_back(CallText({method, args}));
    };
    c.call();
    EXPECT_TRUE(platform->HostCalls().empty());
    EXPECT_EQ(seen, c.sent);
  }
}

TEST_F(Bridge, OffHostARewardedAdvertCompletesBeforeTheCallReturns) {
  Start(false);
  // No frame runs between this call and the checks, so the completion has run inside ShowRwAd. A
  // page must therefore have its state ready before it asks for an advert.
  Ad().ShowRwAd("gold_video", Mark("complete"), Mark("close"), Mark("fail"));
  EXPECT_EQ(ran, std::vector<std::string>{"complete"});
  EXPECT_EQ(log, std::vector<std::string>{"AndroidControl call succ"});
  // Nothing is ever reported closed or failed off host; the completion slot is empty again.
  EXPECT_FALSE(AndroidControl::Instance()->AdCompleteCallback);
  // Completing empties only the completion slot; the close callback stays registered.
  EXPECT_TRUE(AndroidControl::Instance()->AdCloseCallback);
}

TEST_F(Bridge, OffHostOperationsThatReportSuccessAtOnce) {
  struct Case {
    const char* name;
    std::function<void(Callback)> call;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"interstitial",
       [](Callback c) { Ad().ShowIntAd("restart_game", c, {}); },
       {"AndroidControl call succ", "qweqwe1"}},
      {"interstitial, second form",
       [](Callback c) { Ad().ShowInterstitial("i", c, {}, {}); },
       {"AndroidControl call succ"}},
      {"splash advert", [](Callback c) { Ad().ShowSplashAd("s", c, {}); }, {"AndroidControl call succ"}},
      {"server message", [](Callback c) { Ad().GetServerMessage("p", c, {}); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(false);
    // Start does not empty ran, so without this the label of the previous case would still be
    // there.
    ran.clear();
    c.call(Mark("succ"));
    EXPECT_EQ(ran, std::vector<std::string>{"succ"});
    EXPECT_EQ(log, c.log);
    // The adverts use the first slot and the server message the second. Both are checked for each
    // case, so a callback that ran at once cannot run again on a later answer.
    EXPECT_FALSE(AndroidControl::Instance()->AdCompleteCallback);
    EXPECT_FALSE(AndroidControl::Instance()->AdSetServerMessageback);
  }
}

TEST_F(Bridge, OnHostCompleteThenCloseRunBothAndASecondCompleteRunsNothing) {
  Start(true);
  Ad().ShowRwAd("gold_video", Mark("complete"), Mark("close"), Mark("fail"));
  // With a host the request only registers its callbacks; nothing runs until an answer arrives.
  EXPECT_TRUE(ran.empty());
  Answer("AdCompleteCallback");
  Answer("AdCloseCallback");
  Answer("AdCompleteCallback");
  EXPECT_EQ(ran, (std::vector<std::string>{"complete", "close"}));
  // The failure notification of the same request is still registered.
  Answer("AdErrorCallback");
  EXPECT_EQ(ran, (std::vector<std::string>{"complete", "close", "fail"}));
  // Three lines for four answers: each complete logs "succ", even the second one that finds its
  // slot empty, the close logs nothing, and the error logs "Fail". The log therefore does not tell
  // whether a callback ran.
  EXPECT_EQ(log, (std::vector<std::string>{"AndroidControl call succ", "AndroidControl call succ",
                                           "AndroidControl call Fail"}));
}

TEST_F(Bridge, ACompletionThatRequestsAnotherAdvertLosesThatCompletion) {
  Start(true);
  // The inner request registers "second" while "first" is still running, and that registration is
  // gone once the first answer has been handled. The second complete then runs nothing. Code that
  // needs the inner completion has to make its request after the outer one has returned.
  Ad().ShowRwAd("key_double_video",
                [this] {
                  ran.push_back("first");
                  Ad().ShowIntAd("level_win", Mark("second"), {});
                },
                {}, {});
  Answer("AdCompleteCallback");
  Answer("AdCompleteCallback");
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(Bridge, AnswersAndTheirSlots) {
  struct Case {
    const char* name;
    std::function<void(Callback)> registerSlot;
    const char* answer;
    const char* argument;
    // Tells how the slot behaves: 1 when the answer empties it, 2 when it stays registered, 0 when
    // nothing was registered.
    int runsAfterTwoAnswers;
    std::vector<std::string> log;  // of one answer
  };
  const Case cases[] = {
      {"skip",
       [](Callback c) { AndroidControl::Instance()->AdSkipCallback = c; },
       "AdSkipCallback",
       "",
       1,
       {"AndroidControl call Fail"}},
      {"ready",
       [](Callback c) { AndroidControl::Instance()->CallAndroidFunc("f", "", c); },
       "AdReadyCallback",
       "",
       1,
       {}},
      {"message advert keeps its slot",
       [](Callback c) { Ad().ShowMessageAdWithDP("m", c, 0, 0); },
       "ADMessageCallBack",
       "",
       2,
       {}},
      {"empty slot: only the log line", [](Callback) {}, "AdErrorCallback", "", 0, {"AndroidControl call Fail"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(true);
    ran.clear();
    c.registerSlot(Mark("x"));
    Answer(c.answer, c.argument);
    // Checked between the two answers, because log grows with each one and the table gives the
    // lines of a single answer.
    EXPECT_EQ(log, c.log);
    Answer(c.answer, c.argument);
    EXPECT_EQ(static_cast<int>(ran.size()), c.runsAfterTwoAnswers);
  }
}

TEST_F(Bridge, TheGeneralCallEmptiesTheFailureSlot) {
  Start(true);
  Ad().ShowRwAd("v", {}, {}, Mark("fail"));
  // This call hands over no failure callback, yet it clears the one the rewarded advert
  // registered. A page still waiting to hear of a failure is not told once a general call has been
  // made in between.
  AndroidControl::Instance()->CallAndroidFunc("f", "p", {});
  Answer("AdErrorCallback");
  EXPECT_TRUE(ran.empty());
}

TEST_F(Bridge, ServerMessageAnswers) {
  Start(true);
  Ad().GetServerMessage("pos", Mark("succ"), Mark("fail"));
  Answer("CallBackAdMessage", "{\"a\":1}");
  EXPECT_EQ(ran, std::vector<std::string>{"succ"});
  EXPECT_EQ(log, (std::vector<std::string>{"{\"a\":1}??????Callback", "执行回调{\"a\":1}"}));
  // The success answer left the failure slot; an empty message runs it and empties only it.
  log.clear();
  Answer("CallBackAdMessage", "");
  EXPECT_EQ(ran, (std::vector<std::string>{"succ", "fail"}));
  EXPECT_EQ(log,
            (std::vector<std::string>{"??????null", "没有取到数据 执行弹广告", "没有取到数据 执行结束", "执行回调"}));
  // The message before this one used up the failure slot, so ran stays at two entries.
  Answer("CallBackAdMessage", "");
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(Bridge, ReceiversGetTheStringUnchangedEveryTime) {
  Start(true);
  std::vector<std::string> got;
  // Unlike the advert slots, a receiver stays registered: the same time sent twice is passed on
  // twice. The receivers refer to got, so the answers must come while this test is still running.
  Ad().GetIndulgenceTime([&](const std::string& s) { got.push_back("time " + s); });
  Ad().SetPayOfMonthCallBack([&](const std::string& s) { got.push_back("max " + s); },
                             [&](const std::string& s) { got.push_back("balance " + s); });
  Answer("CallBackIndulgenceTime", "01:30 游戏");
  Answer("CallBackIndulgenceTime", "01:30 游戏");
  Answer("CallBackMaxPayEveryTime", "50");
  Answer("CallBackPayBalanceOfMonth", "");
  EXPECT_EQ(got, (std::vector<std::string>{"time 01:30 游戏", "time 01:30 游戏", "max 50", "balance "}));
}

TEST_F(Bridge, UnknownAnswersAreIgnored) {
  Start(true);
  // A completion is registered first, so that an answer wrongly matched to it would show up in
  // ran.
  Ad().ShowRwAd("v", Mark("complete"), {}, {});
  // Differs from the real name only in the case of one letter. Names are matched exactly, and
  // Receive returns false for one it does not know.
  EXPECT_FALSE(helper->Receive("AdcompleteCallback", ""));
  Answer("Quit");
  EXPECT_TRUE(ran.empty());
}

TEST_F(Bridge, VibrationGoesToTheHostOnly) {
  Start(false);
  Ad().Vibrate();
  // Vibrate does not fall back on the platform's own vibration, without a host or with one; it is
  // sent as a host call or not at all.
  EXPECT_TRUE(platform->Vibrations().empty());
  EXPECT_TRUE(platform->HostCalls().empty());
  Start(true);
  Ad().Vibrate();
  EXPECT_TRUE(platform->Vibrations().empty());
  ASSERT_EQ(platform->HostCalls().size(), 1u);
  EXPECT_EQ(platform->HostCalls()[0].method, "setVibrator");
}

TEST_F(Bridge, TheReceiverDetachesWithItsEngine) {
  Start(true);
  EXPECT_TRUE(AndroidControl::Instance()->HasHost());
  EXPECT_TRUE(helper->GetNode().Persistent());
  // The singleton lives on after the engine, so the receiver has to detach itself when its scene
  // goes. Otherwise HasHost would still be true and later calls would go to a host that is no
  // longer attached. From here on helper dangles.
  eng.reset();
  EXPECT_FALSE(AndroidControl::Instance()->HasHost());
  // An answer now reaches nobody and breaks nothing.
  platform->QueueHostAnswer("AdCompleteCallback", "");
  // Answer cannot be used here because it runs a frame of eng, which is gone, so the platform's
  // frame is begun directly.
  engine::Input input;
  platform->BeginFrame(input);
  // Off host (no engine attached) rewards are granted at once.
  bool granted = false;
  Ad().ShowRwAd("v", [&] { granted = true; }, {}, {});
  EXPECT_TRUE(granted);
}

namespace {

// Counts constructions over the whole process and is not reset, so the expected 1 and 2 below
// assume that nothing made a CountedControl earlier.
struct Counted {
  static inline int made = 0;
  Counted() { ++made; }
};
class CountedControl : public Singleton<CountedControl>, public Counted {};

class InitCounted : public Singleton<InitCounted> {
 public:
  // Starts at 0 in each new object, so a value of 1 means OnCreated ran once for that very
  // instance.
  int inits = 0;
  void OnCreated() override { ++inits; }
};

}  // namespace

TEST(Singletons, OneInstanceUntilDeposed) {
  CountedControl* first = CountedControl::Instance();
  EXPECT_EQ(CountedControl::Instance(), first);
  EXPECT_EQ(Counted::made, 1);
  CountedControl::Depose();
  CountedControl::Instance();
  // The new instance is recognised by the count and not by its address, since a new object may be
  // placed where the deposed one was.
  EXPECT_EQ(Counted::made, 2);

  InitCounted* a = InitCounted::Instance();
  // Asking again returns the existing object and must not run OnCreated a second time.
  EXPECT_EQ(InitCounted::Instance(), a);
  EXPECT_EQ(a->inits, 1);
  InitCounted::Depose();
  EXPECT_EQ(InitCounted::Instance()->inits, 1);
}

TEST(Singletons, AdvertStateSetUpOnce) {
  // Drops an instance left by an earlier test, so the check that nothing is loaded before Init
  // sees a new object.
  AdControl::Depose();
  AdControl& ad = *AdControl::Instance();
  EXPECT_FALSE(ad.getAdIsLoad());
  ad.Init();
  EXPECT_TRUE(ad.IsInit());
  EXPECT_TRUE(ad.IsAdInit());
  EXPECT_TRUE(ad.getAdIsLoad());
  ad.setAdIsShow(true);
  // A second Init must leave the state alone; if it set everything up again, the shown flag set
  // just before would be lost.
  ad.Init();
  EXPECT_TRUE(ad.getAdIsShow());
  EXPECT_FALSE(AdManager::Instance()->isReadyRwAd());
  AdControl::Depose();
}

TEST_F(Bridge, AnAnswerRunsOnlyWhatTheLatestUnendedAdvertRegistered) {
  // Steps: R a rewarded advert, I an interstitial without notification, I+ one with, and the
  // host's answers. Each request supersedes the one before; close, error and skip end it unwatched.
  struct Case {
    const char* name;
    // Each step is compared with the names in the loop below, and one that matches none does
    // nothing, so new cases must spell them exactly.
    std::vector<std::string> steps;
    std::vector<std::string> ran;
  };
  // Two traces. R, I+, complete, complete: I+ puts "int" in the place of "reward", the first
  // complete runs and empties it, and the second finds nothing, which leaves {"int"}. R, close,
  // complete: the close runs "closed" and drops "reward", so the complete pays nothing. A skip
  // adds nothing to ran, as R registers no skip callback.
  const Case cases[] = {
      {"closed, then a complete: nothing paid", {"R", "close", "complete"}, {"closed"}},
      {"failed, then a complete: nothing paid", {"R", "error", "complete"}, {"failed"}},
      {"skipped, then a complete: nothing paid", {"R", "skip", "complete"}, {}},
      {"never answered, an empty interstitial completes: no reward", {"R", "I", "complete", "complete"}, {}},
      {"never answered, an interstitial completes: its completion only", {"R", "I+", "complete", "complete"}, {"int"}},
      {"superseded by an interstitial: the reward's close and failure are dropped too",
       {"R", "I+", "close", "error", "complete"},
       {}},
      {"closed, then an interstitial: its own completion",
       {"R", "close", "I+", "complete", "complete"},
       {"closed", "int"}},
      {"watched, then an interstitial takes the slot", {"R", "complete", "I+", "complete"}, {"reward", "int"}},
      {"a second rewarded advert supersedes the first", {"R", "R2", "complete", "complete"}, {"reward2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(true);
    ran.clear();
    for (const std::string& step : c.steps) {
      if (step == "R") Ad().ShowRwAd("point_video", Mark("reward"), Mark("closed"), Mark("failed"));
      if (step == "R2") Ad().ShowRwAd("skip_video", Mark("reward2"), {}, {});
      // The null callbacks still replace those of the advert before. If they were ignored, the
      // completion of this interstitial would pay the older advert's reward.
      if (step == "I") Ad().ShowIntAd("restart_game", nullptr, nullptr);
      if (step == "I+") Ad().ShowIntAd("level_win", Mark("int"), {});
      if (step == "complete") Answer("AdCompleteCallback");
      if (step == "close") Answer("AdCloseCallback");
      if (step == "error") Answer("AdErrorCallback");
      if (step == "skip") Answer("AdSkipCallback");
    }
    EXPECT_EQ(ran, c.ran);
  }
}

namespace {

// Asks for a rewarded advert for an entry, the way a page does.
class Asker : public engine::Component {
 public:
  std::vector<int>* granted = nullptr;  // outlives the asker
  // The product shows which arguments arrived: entry 1 with factor 10 records 10, while the entry
  // changed after the request would record 20.
  void Grant(int entry, int factor) { granted->push_back(entry * factor); }
};

}  // namespace

TEST_F(Bridge, ARewardedRequestCallsItsAskerOnceWithTheArgumentsOfTheRequest) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    bool askerGone;
    std::vector<int> granted;
  };
  const Case cases[] = {
      {"watched: the entry asked for, once", {"AdCompleteCallback", "AdCompleteCallback"}, false, {10}},
      {"closed, then a complete: nothing", {"AdCloseCallback", "AdCompleteCallback"}, false, {}},
      {"failed, then a complete: nothing", {"AdErrorCallback", "AdCompleteCallback"}, false, {}},
      {"the asker destroyed before the answer: nothing, no crash", {"AdCompleteCallback"}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(true);
    std::vector<int> granted;
    Asker* asker = eng->GetScene().CreateNode("Page")->AddComponent<Asker>();
    asker->granted = &granted;
    int entry = 1;
    // The arguments are taken by value at this point. Held by reference, entry would be read as 2
    // when the answer comes.
    ShowRewardedThen("gold_video", asker, &Asker::Grant, entry, 10);
    entry = 2;  // the page moved on to another entry meanwhile
    // The request must notice that its asker is gone, or the answer would call Grant on a
    // destroyed component. The frame run here puts the destruction before the answer's own frame.
    if (c.askerGone) {
      eng->GetScene().Destroy(&asker->GetNode());
      eng->Frame();
    }
    for (const std::string& answer : c.answers) Answer(answer);
    EXPECT_EQ(granted, c.granted);
  }
}

// The same answers in the real main scene, through the pages' own buttons.
namespace {

MainSceneOptions WithHost(std::vector<std::string> sets) {
  MainSceneOptions options;
  options.sets = std::move(sets);
  options.hasHost = true;
  return options;
}

// Runs one frame more than the fixture's Answer does, so the page has had a further frame after
// the answer before a test looks at it.
void AnswerIn(MainScene& game, const char* answer) {
  game.Platform().QueueHostAnswer(answer, "");
  game.RunFrames(2);
}

}  // namespace

TEST(AdvertAnswers, AClosedOrFailedSkipNeverSkips) {
  for (const char* early : {"AdCloseCallback", "AdErrorCallback"}) {
    SCOPED_TRACE(early);
    MainScene game(WithHost({"level=2"}));
    game.TapButton("skipBtn");
    AnswerIn(game, early);
    // The early answer has already dropped the skip's completion, so this one finds nothing to run
    // and the level stays 2.
    AnswerIn(game, "AdCompleteCallback");
    EXPECT_EQ(game.Data().Level(), 2);
    // The lost page's interstitial asked for behind the skip advert: its answer pays no skip either.
    game.TapButton("skipBtn");
    // Asked for directly, without losing the level. Its null callbacks take the place of the
    // skip's, so neither answer below reaches the skip.
    AdControl::Instance()->ShowIntAd("level_fail", nullptr, nullptr);
    AnswerIn(game, early);
    AnswerIn(game, "AdCompleteCallback");
    EXPECT_EQ(game.Data().Level(), 2);
  }
}

TEST(AdvertAnswers, AHintNeverAnsweredIsNotPaidByTheRestartAdvert) {
  MainScene game(WithHost({"level=2"}));
  HomePage* home = game.Top<HomePage>();
  ASSERT_NE(home, nullptr);
  game.TapButton("adTipBtn");
  // The restart asks for an interstitial of its own, which supersedes the unanswered hint advert.
  // The complete that follows belongs to the restart and must not show the hint.
  game.TapButton("reStartBtn");
  AnswerIn(game, "AdCompleteCallback");
  EXPECT_FALSE(home->tip->ActiveSelf());
  // Asked for again and watched: the hint comes.
  game.TapButton("adTipBtn");
  AnswerIn(game, "AdCompleteCallback");
  EXPECT_TRUE(home->tip->ActiveSelf());
}

TEST(AdvertAnswers, TheWonPagesCoinAdvertClosedEarlyPaysNothingLater) {
  MainSceneOptions options = WithHost({});
  options.levelImage = LevelPicture({"#....#", "..AA..", "..AA..", "#....#"});
  MainScene game(options);
  game.Flick(0, kUp);
  // Waits for the won page instead of a fixed time, and gives up after 1200 frames, which is 20
  // seconds at 60 frames a second. The assertion below then reports the missing page.
  for (int i = 0; i < 20 * 60 && !game.Top<WinPage>(); ++i) game.RunFrames(1);
  WinPage* page = game.Top<WinPage>();
  ASSERT_NE(page, nullptr);
  game.RunSeconds(4.5f);  // the entry animation, until the buttons show
  // Read after the entry animation and just before the advert, so coins paid for the level up to
  // here do not count as a change.
  const int coins = game.Data().Coin();
  game.TapButton("adButton");
  AnswerIn(game, "AdCloseCallback");
  AnswerIn(game, "AdCompleteCallback");
  EXPECT_EQ(game.Data().Coin(), coins);
  // The closed advert also leaves the player on the same page; it does not go on to the next
  // level.
  EXPECT_EQ(game.Top<WinPage>(), page);
}

TEST(AdvertAnswers, WithoutAHostTheSkipEventNamesTheSkippedLevel) {
  MainSceneOptions options;
  options.sets = {"level=4"};
  MainScene game(options);
  std::vector<std::string> events;
  AdControl::Instance()->onStatistic = [&events](const std::string& event, const std::string& value) {
    events.push_back(event + " " + value);
  };
  game.TapButton("skipBtn");
  // Without a host the advert completes inside the tap, so the level has already gone from 4 to 5
  // with no answer queued.
  EXPECT_EQ(game.Data().Level(), 5);
  ASSERT_FALSE(events.empty());
  // The event must carry the level that was skipped. Reading the level after it was raised would
  // give "skip 5". Only the first event is compared, so others may follow it.
  EXPECT_EQ(events.front(), "skip 4");
}
