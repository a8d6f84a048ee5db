// The save files on their own: the record codec, versioning, the durable store with its backup,
// what a load does with damaged files, and a loop of kills in the middle of saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/data/record_codec.h"
#include "game/data/save_records.h"
#include "game/data/save_store.h"
#include "tests/support/main_scene.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A record with every field away from its new-save value.
PlayData Played(int coin) {
  PlayData d;
  d.SetLevel(37);
  d.SetCoin(coin);
  d.SetNowCar(11);
  d.SetNowHouse(8);
  PlayData::CarArray cars{};
  cars[0] = cars[3] = cars[11] = true;
  d.SetCars(cars);
  PlayData::ThemeArray themes{};
  themes[0] = themes[8] = true;
  d.SetHouse(themes);
  PlayData::DayArray days{};
  days[0] = days[6] = true;
  d.SetDays(days);
  d.SetSkinProgress(0.75f);
  d.SetDaysList({"12/1", "12/2", "1/31"});
  d.SetLanguage("en");
  d.tasks[0].progress = 4;
  d.tasks[1] = Task("开出汽车数量", 49, 50, 50, true);
  d.tasks[2].name = "x";
  d.SetHouseExperience(321);
  d.SetIsSound(false);
  d.SetIsShock(true);
  d.SetKey(2);
  d.SetIfCodeCar(true);
  d.SetIfCodeHouse(true);
  return d;
}

HouseData Built() {
  HouseData h;
  h.hDatas[0] = HData(4, 1, 5);
  h.hDatas[0].otherNum[4] = true;
  h.hDatas[0].lastTime = "5/9/3";
  h.hDatas[0].lastDateTime = "2026-03-05 09:03:00";
  h.hDatas[2].houseLevelNum = 0;
  h.hDatas[2].lastTime = "31/23/59";
  h.hDatas[3].otherNum[0] = true;
  return h;
}

// Rewrites the header's length and checksum after a deliberate change, so the change itself is
// what the decoder meets.
void Reseal(Bytes& bytes) {
  const auto payload = static_cast<std::uint32_t>(bytes.size() - kRecordHeaderBytes);
  for (int k = 0; k < 4; ++k) bytes[8 + k] = static_cast<std::uint8_t>(payload >> (8 * k));
  std::uint32_t crc = Crc32(bytes.data(), 12);
  crc = Crc32(bytes.data() + kRecordHeaderBytes, payload, crc);
  for (int k = 0; k < 4; ++k) bytes[12 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

Bytes EncodeValue(const RecordValue& value, std::uint16_t version) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(EncodeRecord(value, version, bytes, error)) << error;
  return bytes;
}

class Quiet : public ::testing::Test {
 protected:
  void SetUp() override { engine::SetLogQuiet(true); }
  void TearDown() override { engine::SetLogQuiet(false); }
};

}  // namespace

TEST(RecordCodec, ChecksumIsTheStandardCrc32) {
  const char* text = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(text), 9), 0xCBF43926u);
}

TEST(RecordCodec, FileNamesEveryFieldWithItsTypeInOrder) {
  RecordValue value;
  std::uint16_t version = 0;
  std::string error;
  ASSERT_TRUE(DecodeRecord(SaveRecords::Encode(PlayData()), value, version, error)) << error;
  EXPECT_EQ(version, kPlayDataVersion);
  EXPECT_EQ(value.typeName, "PlayData");
  std::vector<std::string> fields;
  for (const RecordField& f : value.fields) fields.push_back(f.name + ":" + RecordTagName(f.value.tag));
  EXPECT_EQ(fields, (std::vector<std::string>{"level:Int32",
                                              "coin:Int32",
                                              "nowCar:Int32",
                                              "nowTheme:Int32",
                                              "cars:Array",
                                              "house:Array",
                                              "days:Array",
                                              "skinProgress:Float32",
                                              "daysList:Array",
                                              "tasks:Array",
                                              "houseExperience:Int32",
                                              "isSound:Bool",
                                              "isShock:Bool",
                                              "key:Int32",
                                              "ifCodeCar:Bool",
                                              "ifCodeHouse:Bool",
                                              "pendingWinLevel:Int32",
                                              "pendingWinCars:Int32",
                                              "pendingWinSteady:Bool",
                                              "lastDay:String",
                                              "bestMoves:Array",
                                              "language:String"}));
  const RecordValue& task = value.Find("tasks")->items.at(0);
  EXPECT_EQ(task.typeName, "Task");
  EXPECT_EQ(task.Find("name")->s, "完成关卡数量");
}

TEST_F(Quiet, SaveRoundTripKeepsEveryField) {
  const PlayData data = Played(12345);
  const HouseData house = Built();
  PlayData readData;
  HouseData readHouse;
  std::string error;
  ASSERT_TRUE(SaveRecords::Decode(SaveRecords::Encode(data), readData, error)) << error;
  ASSERT_TRUE(SaveRecords::Decode(SaveRecords::Encode(house), readHouse, error)) << error;
  EXPECT_TRUE(readData == data);
  EXPECT_TRUE(readHouse == house);
  EXPECT_NE(readData, PlayData());  // the fixture really differs from a new save
  EXPECT_NE(readHouse, HouseData());
}

// Every way a file's bytes can be wrong fails with a reason, never a crash.
TEST_F(Quiet, DamagedBytesAreRefusedWithAReason) {
  const Bytes good = SaveRecords::Encode(Played(7));
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty file", [](Bytes& b) { b.clear(); }, "empty"},
      {"header cut short", [](Bytes& b) { b.resize(10); }, "truncated"},
      {"payload cut short", [](Bytes& b) { b.resize(b.size() - 1); }, "truncated"},
      {"byte flipped", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
      {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, "magic"},
      {"newer format",
       [](Bytes& b) {
         b[4] = 2;
         Reseal(b);
       },
       "format version 2"},
      {"older format",
       [](Bytes& b) {
         b[4] = 0;
         Reseal(b);
       },
       "format version 0"},
      {"huge length field", [](Bytes& b) { std::memset(&b[8], 0xFF, 4); }, "truncated"},
      {"bytes after the record",
       [](Bytes& b) {
         b.push_back(0);
         Reseal(b);
       },
       "after the record"},
      {"huge string length",
       [](Bytes& b) {
         std::memset(&b[16], 0xFF, 4);
         Reseal(b);
       },
       "string of"},
      {"another record type", [](Bytes& b) { b = SaveRecords::Encode(HouseData()); }, "HouseData record"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.damage(bytes);
    PlayData data = Played(99);
    std::string error;
    EXPECT_FALSE(SaveRecords::Decode(bytes, data, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(data == PlayData()) << c.what << ": a refused file leaves a new record";
  }
}

TEST_F(Quiet, NoCutOrFlippedByteIsEverAccepted) {
  const Bytes good = SaveRecords::Encode(Built());
  HouseData out;
  std::string error;
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_FALSE(SaveRecords::Decode(cut, out, error)) << "cut at " << n;
    for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      Bytes flipped = good;
      flipped[n] ^= mask;
      EXPECT_FALSE(SaveRecords::Decode(flipped, out, error)) << "byte " << n << " ^ " << int(mask);
    }
  }
}

// Sealed (checksum right) but lying inside: the limits hold.
TEST_F(Quiet, LimitsHoldInsideASealedFile) {
  struct Case {
    const char* what;
    RecordValue value;
    const char* reason;
  };
  RecordValue manyItems = RecordValue::Record("PlayData");
  manyItems.Add("daysList",
                RecordValue::Array(RecordTag::String, std::vector<RecordValue>(5000, RecordValue::String("1/1"))));
  RecordValue deep = RecordValue::Array(RecordTag::Int32);
  for (int k = 0; k < 6; ++k) {
    RecordValue outer = RecordValue::Array(RecordTag::Array);
    outer.items.push_back(deep);
    deep = outer;
  }
  RecordValue tooDeep = RecordValue::Record("PlayData");
  tooDeep.Add("x", deep);
  const std::vector<Case> cases = {{"array over the item cap", manyItems, "items"},
                                   {"nested too deep", tooDeep, "deep"}};
  const RecordLimits roomy{1u << 20, 1u << 16, 1u << 16, 1u << 10, 16};
  for (const Case& c : cases) {
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(EncodeRecord(c.value, 1, bytes, error, roomy)) << error;
    RecordValue out;
    std::uint16_t version = 0;
    EXPECT_FALSE(DecodeRecord(bytes, out, version, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  // An array count larger than the bytes left, with a matching checksum.
  Bytes bytes = SaveRecords::Encode(PlayData());
  const std::string name = "daysList";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - bytes.begin();
  const size_t count = static_cast<size_t>(at) + name.size() + 2;  // after the field tag and item tag
  bytes[count] = 0x00;
  bytes[count + 1] = 0x10;  // 4096 items in a few bytes
  Reseal(bytes);
  PlayData out;
  std::string error;
  EXPECT_FALSE(SaveRecords::Decode(bytes, out, error));
  EXPECT_NE(error.find("fewer bytes"), std::string::npos) << error;
}

// Fields are matched by name: a newer file's extra fields are skipped, an older file's missing
// ones keep their new-save values; a known field of another type or size makes the file unusable.
TEST_F(Quiet, VersionsAreReadByFieldName) {
  const RecordValue full = SaveRecords::ToValue(Played(500));
  auto withField = [&](const char* name, const RecordValue& v, RecordValue base) {
    base.fields.insert(base.fields.begin() + 2, RecordField{name, v});
    return base;
  };
  auto without = [&](std::initializer_list<const char*> names) {
    RecordValue base = full;
    for (const char* n : names)
      base.fields.erase(
          std::remove_if(base.fields.begin(), base.fields.end(), [&](const RecordField& f) { return f.name == n; }),
          base.fields.end());
    return base;
  };
  auto replaced = [&](const char* name, RecordValue v) {
    RecordValue base = full;
    for (RecordField& f : base.fields)
      if (f.name == name) f.value = v;
    return base;
  };
  RecordValue newerTask = full;
  for (RecordField& f : newerTask.fields)
    if (f.name == "tasks") f.value.items[1].Add("bonus", RecordValue::Float32(2.0f));

  struct Case {
    const char* what;
    RecordValue value;
    std::uint16_t version;
    bool usable;
    std::function<void(const PlayData&)> check;
  };
  const PlayData expected = Played(500);
  const std::vector<Case>
      cases =
          {
              {"newer: unknown field skipped", withField("gems", RecordValue::Int32(9), full), 2, true,
               [&](const PlayData& d) { EXPECT_TRUE(d == expected); }},
              {"newer: unknown nested field skipped", newerTask, 2, true,
               [&](const PlayData& d) { EXPECT_TRUE(d == expected); }},
              {"older: missing fields take new-save values", without({"key", "ifCodeHouse", "daysList"}), 0, true,
               [&](const PlayData& d) {
                 EXPECT_EQ(d.Coin(), 500);
                 EXPECT_EQ(d.Key(), 0);
                 EXPECT_FALSE(d.IfCodeHouse());
                 EXPECT_TRUE(d.DaysList().empty());
               }},
              {"older: a save from before the language switch follows the system", without({"language"}), 1, true,
               [&](const PlayData& d) {
                 EXPECT_EQ(d.Language(), "");
                 EXPECT_EQ(d.Coin(), 500);
               }},
              {"a language the game has no texts for follows the system",
               replaced("language", RecordValue::String("fr")), 1, true,
               [](const PlayData& d) { EXPECT_EQ(d.Language(), ""); }},
              {"field of another type", replaced("coin", RecordValue::Float32(500.0f)), 1, false, nullptr},
              {"fixed array of another size",
               replaced("cars",
                        RecordValue::Array(RecordTag::Bool, std::vector<RecordValue>(13, RecordValue::Bool(true)))),
               1, false, nullptr},
              {"array items of another type",
               replaced("days",
                        RecordValue::Array(RecordTag::Int32, std::vector<RecordValue>(7, RecordValue::Int32(1)))),
               1, false, nullptr},
              {"out-of-range values repaired", replaced("nowCar", RecordValue::Int32(40)), 1, true,
               [&](const PlayData& d) {
                 EXPECT_EQ(d.NowCar(), 0);
                 EXPECT_EQ(d.Coin(), 500);
               }},
              {"level 0 repaired", replaced("level", RecordValue::Int32(0)), 1, true,
               [](const PlayData& d) { EXPECT_EQ(d.Level(), 1); }},
          };
  for (const Case& c : cases) {
    PlayData data;
    std::string error;
    const bool usable = SaveRecords::Decode(EncodeValue(c.value, c.version), data, error);
    EXPECT_EQ(usable, c.usable) << c.what << ": " << error;
    if (usable && c.check) c.check(data);
  }
  // House records: otherNum lengths are fixed per house.
  RecordValue house = SaveRecords::ToValue(HouseData());
  house.fields[0].value.items[1].fields[2].value.items.push_back(RecordValue::Bool(false));
  HouseData h;
  std::string error;
  EXPECT_FALSE(SaveRecords::Decode(EncodeValue(house, 1), h, error));
  EXPECT_NE(error.find("otherNum"), std::string::npos) << error;
}

TEST_F(Quiet, WriteKeepsThePreviousGoodGenerationAsBackup) {
  TempDir dir{"unpark-save"};
  const Bytes first = SaveRecords::Encode(Played(1));
  const Bytes second = SaveRecords::Encode(Played(2));
  const Bytes third = SaveRecords::Encode(Played(3));
  {
    SaveStore store(dir.Path());
    ASSERT_TRUE(store.Write("Car.bin", first));
    EXPECT_FALSE(fs::exists(dir / "Car.bin.bak")) << "a file this store never read is not a known generation";
    ASSERT_TRUE(store.Write("Car.bin", second));
    EXPECT_EQ(ReadFile(dir / "Car.bin"), second);
    EXPECT_EQ(ReadFile(dir / "Car.bin.bak"), first);
    EXPECT_EQ(store.WriteCount("Car.bin"), 2);
  }
  SaveStore store(dir.Path());
  PlayData d;
  ASSERT_EQ(store.Load("Car.bin", [&](const Bytes& b, std::string& e) { return SaveRecords::Decode(b, d, e); }).status,
            LoadStatus::FromFile);
  ASSERT_TRUE(store.Write("Car.bin", third));
  EXPECT_EQ(ReadFile(dir / "Car.bin"), third);
  EXPECT_EQ(ReadFile(dir / "Car.bin.bak"), second);
  EXPECT_FALSE(fs::exists(dir / "Car.bin.tmp"));
  EXPECT_FALSE(fs::exists(dir / "Car.bin.bak.new"));
}

// What a start makes of the files it finds, damage cases as a table.
TEST_F(Quiet, LoadingDamagedFiles) {
  const Bytes carGood = SaveRecords::Encode(Played(111));
  const Bytes carBackup = SaveRecords::Encode(Played(222));
  const Bytes houseGood = SaveRecords::Encode(Built());
  HouseData olderHouse;
  olderHouse.hDatas[1].houseLevelNum = 2;
  const Bytes houseBackup = SaveRecords::Encode(olderHouse);
  Bytes carTruncated(carGood.begin(), carGood.begin() + 40);
  Bytes carFlipped = carGood;
  carFlipped[30] ^= 0x01;
  Bytes carNewer = carGood;
  carNewer[4] = 9;
  Reseal(carNewer);
  Bytes carHugeLength = carGood;
  std::memset(&carHugeLength[8], 0x7F, 4);
  const Bytes junk = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
  const Bytes none;

  struct Case {
    const char* what;
    std::map<std::string, Bytes> files;  // name -> bytes ("" entries are written empty)
    int coin;                            // the player record loaded
    int houseLevel1;                     // hDatas[1].houseLevelNum loaded
    LoadStatus car;
    LoadStatus house;
    std::vector<std::string> aside;  // files kept aside, with the bytes they held before
  };
  const std::vector<Case> cases = {
      {"both good",
       {{"Car.bin", carGood}, {"House.bin", houseGood}},
       111,
       -1,
       LoadStatus::FromFile,
       LoadStatus::FromFile,
       {}},
      {"missing House.bin: a new house record",
       {{"Car.bin", carGood}},
       111,
       -1,
       LoadStatus::FromFile,
       LoadStatus::Missing,
       {}},
      {"damaged House.bin: a new house record",
       {{"Car.bin", carGood}, {"House.bin", junk}},
       111,
       -1,
       LoadStatus::FromFile,
       LoadStatus::Unusable,
       {"House.bin.damaged-1"}},
      {"damaged House.bin with a good backup",
       {{"Car.bin", carGood}, {"House.bin", junk}, {"House.bin.bak", houseBackup}},
       111,
       2,
       LoadStatus::FromFile,
       LoadStatus::FromBackup,
       {"House.bin.damaged-1"}},
      {"truncated Car.bin, good backup",
       {{"Car.bin", carTruncated}, {"Car.bin.bak", carBackup}, {"House.bin", houseGood}},
       222,
       -1,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       {"Car.bin.damaged-1"}},
      {"flipped byte in Car.bin, good backup",
       {{"Car.bin", carFlipped}, {"Car.bin.bak", carBackup}, {"House.bin", houseGood}},
       222,
       -1,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       {"Car.bin.damaged-1"}},
      {"Car.bin of a newer format, good backup",
       {{"Car.bin", carNewer}, {"Car.bin.bak", carBackup}, {"House.bin", houseGood}},
       222,
       -1,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       {"Car.bin.damaged-1"}},
      {"empty Car.bin, good backup",
       {{"Car.bin", none}, {"Car.bin.bak", carBackup}, {"House.bin", houseGood}},
       222,
       -1,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       {"Car.bin.damaged-1"}},
      {"huge length in Car.bin, good backup",
       {{"Car.bin", carHugeLength}, {"Car.bin.bak", carBackup}, {"House.bin", houseGood}},
       222,
       -1,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       {"Car.bin.damaged-1"}},
      {"damaged Car.bin and backup: kept aside, a new record",
       {{"Car.bin", carFlipped}, {"Car.bin.bak", junk}, {"House.bin", houseGood}, {"Car.bin.damaged-1", junk}},
       0,
       -1,
       LoadStatus::Unusable,
       LoadStatus::FromFile,
       {"Car.bin.damaged-2", "Car.bin.bak.damaged-1"}},
      {"no Car.bin: a first start replaces House.bin",
       {{"House.bin", houseBackup}},
       0,
       -1,
       LoadStatus::Missing,
       LoadStatus::Missing,
       {}},
      {"no Car.bin but a good backup: the backup is restored",
       {{"Car.bin.bak", carBackup}},
       222,
       -1,
       LoadStatus::FromBackup,
       LoadStatus::Missing,
       {}},
      {"no Car.bin and a damaged backup: a first start keeps the backup aside",
       {{"Car.bin.bak", junk}},
       0,
       -1,
       LoadStatus::Missing,
       LoadStatus::Missing,
       {"Car.bin.bak.unused-1"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir{"unpark-save"};
    for (const auto& [name, bytes] : c.files) WriteFile(dir / name, bytes);

    SaveStore store(dir.Path());
    PlayData data = Played(5);
    HouseData house;
    const RecordsLoad load = SaveRecords::LoadOrCreate(store, data, house);
    EXPECT_EQ(data.Coin(), c.coin);
    EXPECT_EQ(house.hDatas[1].houseLevelNum, c.houseLevel1);
    EXPECT_EQ(load.firstStart, c.car == LoadStatus::Missing);
    if (!load.firstStart) {
      EXPECT_EQ(LoadStatusName(load.car.status), std::string(LoadStatusName(c.car)));
      EXPECT_EQ(LoadStatusName(load.house.status), std::string(LoadStatusName(c.house)));
    }

    // Whatever happened, both files now exist and hold exactly the records in memory.
    PlayData onDisk;
    HouseData houseOnDisk;
    std::string error;
    ASSERT_TRUE(SaveRecords::Decode(ReadFile(dir / "Car.bin"), onDisk, error)) << error;
    ASSERT_TRUE(SaveRecords::Decode(ReadFile(dir / "House.bin"), houseOnDisk, error)) << error;
    EXPECT_TRUE(onDisk == data);
    EXPECT_TRUE(houseOnDisk == house);

    // Each unusable file survives aside with its bytes, and nothing else was set aside.
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      if ((name.find(".damaged-") != std::string::npos || name.find(".unused-") != std::string::npos) &&
          !c.files.count(name))
        aside.push_back(name);
    }
    std::sort(aside.begin(), aside.end());
    std::vector<std::string> expectedAside = c.aside;
    std::sort(expectedAside.begin(), expectedAside.end());
    EXPECT_EQ(aside, expectedAside);
    for (const std::string& name : c.aside) {
      const std::string original = name.substr(0, name.rfind('.'));
      EXPECT_EQ(ReadFile(dir / name), c.files.at(original)) << name << " holds the bytes of " << original;
    }
    for (const auto& [name, bytes] : c.files)
      if (name.find("damaged-") != std::string::npos) {
        EXPECT_EQ(ReadFile(dir / name), bytes) << name << " is never overwritten";
      }
    // A backup restored over a damaged file stays the backup.
    if (load.car.status == LoadStatus::FromBackup) {
      EXPECT_EQ(ReadFile(dir / "Car.bin.bak"), carBackup);
    }
  }
}

TEST_F(Quiet, WithoutADirectoryFilesStayInMemory) {
  SaveStore store("");
  PlayData data;
  HouseData house;
  EXPECT_TRUE(SaveRecords::LoadOrCreate(store, data, house).firstStart);
  EXPECT_TRUE(store.InMemory());
  EXPECT_TRUE(SaveRecords::FilesParse(store));
  data = Played(42);
  ASSERT_TRUE(SaveRecords::Write(store, data, house));
  PlayData again;
  EXPECT_EQ(SaveRecords::LoadOrCreate(store, again, house).car.status, LoadStatus::FromFile);
  EXPECT_EQ(again.Coin(), 42);
}

// A child process saves in a tight loop with changing values and is killed at a random moment;
// the parent must then find every file whole, and load both records from one save the child
// wrote.
TEST_F(Quiet, KillingTheGameWhileSavingNeverLeavesAnUnreadableSave) {
  TempDir dir{"unpark-save"};
  // Every value v is written as a record whose fields all follow from v, so a mix of two
  // generations is caught as well as a torn file.
  auto recordOf = [](int v) {
    PlayData d;
    d.SetCoin(v);
    d.SetKey(v ^ 0x5A5A);
    d.SetDaysList(std::vector<std::string>(static_cast<size_t>(v % 7), std::to_string(v)));
    d.tasks[1].progress = v;
    HouseData h;
    h.hDatas[0].houseTwoNum = v;
    h.hDatas[0].lastTime = std::to_string(v);
    return std::make_pair(d, h);
  };
  {
    SaveStore store(dir.Path());
    const auto [d, h] = recordOf(0);
    ASSERT_TRUE(SaveRecords::Write(store, d, h));
  }

  std::set<int> written = {0};
  std::mt19937 rng(20260105);
  std::uniform_int_distribution<int> delayUs(0, 6000);
  int next = 1;
  int sawBackup = 0;
  int sawSplit = 0;
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int first = next;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveStore store(dir.Path());
      PlayData d;
      HouseData h;
      SaveRecords::LoadOrCreate(store, d, h);
      for (int v = first; v < first + 100000; ++v) {
        // Announced before the save starts: from then on the files may hold it.
        if (::write(fds[1], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) ::_exit(3);
        const auto [pd, hd] = recordOf(v);
        SaveRecords::Write(store, pd, hd);
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    // The kill falls at a random moment once the child is saving (its start-up alone can take
    // longer than the delay under a sanitizer on a busy machine).
    int v = 0;
    ASSERT_EQ(::read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
    written.insert(v);
    next = v + 1;
    ::usleep(static_cast<useconds_t>(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed (status " << status << ")";
    while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
      written.insert(v);
      next = v + 1;
    }
    ::close(fds[0]);

    // Both files decode as they are (no file is ever torn)...
    PlayData d;
    HouseData h;
    std::string error;
    ASSERT_TRUE(SaveRecords::Decode(ReadFile(dir / "Car.bin"), d, error)) << "round " << round << ": " << error;
    ASSERT_TRUE(SaveRecords::Decode(ReadFile(dir / "House.bin"), h, error)) << "round " << round << ": " << error;
    // ...and each holds one whole record of a value that was written.
    const int carValue = d.Coin();
    const int houseValue = h.hDatas[0].houseTwoNum;
    ASSERT_TRUE(written.count(carValue)) << carValue;
    ASSERT_TRUE(written.count(houseValue)) << houseValue;
    EXPECT_TRUE(d == recordOf(carValue).first) << "round " << round;
    EXPECT_TRUE(h == recordOf(houseValue).second) << "round " << round;
    // Car.bin is written first: the house record is the same save or the one before.
    EXPECT_LE(houseValue, carValue);
    if (fs::exists(dir / "Car.bin.bak")) {
      PlayData backup;
      ASSERT_TRUE(SaveRecords::Decode(ReadFile(dir / "Car.bin.bak"), backup, error))
          << "round " << round << ": " << error;
      ++sawBackup;
    }
    // ...and the load takes both records from one save, the last one both files finished: after
    // a kill between the two files, the player record's backup with the house file.
    if (carValue != houseValue) ++sawSplit;
    SaveStore store(dir.Path());
    const RecordsLoad load = SaveRecords::LoadOrCreate(store, d, h);
    ASSERT_FALSE(load.startedAfresh || load.mismatched) << "round " << round;
    ASSERT_EQ(LoadStatusName(load.car.status),
              std::string(LoadStatusName(carValue == houseValue ? LoadStatus::FromFile : LoadStatus::FromBackup)))
        << "round " << round;
    ASSERT_EQ(load.house.status, LoadStatus::FromFile) << "round " << round;
    EXPECT_EQ(d.Coin(), houseValue) << "round " << round;
    EXPECT_TRUE(d == recordOf(houseValue).first) << "round " << round;
    EXPECT_TRUE(h == recordOf(houseValue).second) << "round " << round;
  }
  // Not a speed check: under a sanitizer on a busy machine a child may manage only a few saves
  // before its kill, but the kills must have fallen among many saves in all.
  EXPECT_GT(written.size(), 20u) << "the child should get through many saves";
  EXPECT_GT(sawBackup, 0);
  EXPECT_GT(sawSplit, 0) << "some kills should fall between the two files of a save";
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

namespace {

// Lowers this process's file size limit (RLIMIT_FSIZE) while it lives: a write past it fails
// with EFBIG, as a write to a full disk fails, and that holds for root too (the store ignores
// SIGXFSZ).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0) << std::strerror(errno);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

using Records = std::pair<PlayData, HouseData>;

// Records numbered v (the player's coins and house 0's second building), padded so that a test
// can size each file.
Records Numbered(int v, size_t carPad = 0, size_t housePad = 0) {
  Records r;
  r.first.SetCoin(v);
  r.first.tasks[2].name = std::string(carPad, 'c');
  r.second.hDatas[0].houseTwoNum = v;
  for (HData& h : r.second.hDatas) h.lastTime = std::string(housePad, 'h');
  return r;
}

std::uint64_t Inode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The number of the records a file holds (-1 when it does not decode), and its stamp.
int NumberIn(const std::string& path, std::int32_t* stamp = nullptr) {
  std::int32_t s = 0;
  std::string error;
  const Bytes bytes = ReadFile(path);
  int v = -1;
  if (path.find("Car.bin") != std::string::npos) {
    PlayData d;
    if (SaveRecords::Decode(bytes, d, error, s)) v = d.Coin();
  } else {
    HouseData h;
    if (SaveRecords::Decode(bytes, h, error, s)) v = h.hDatas[0].houseTwoNum;
  }
  if (stamp) *stamp = s;
  return v;
}

// Loads the folder as a start does; the number both records hold, -1 when they differ or were
// started afresh.
int LoadedNumber(const std::string& dir, RecordsLoad* out = nullptr) {
  SaveStore store(dir);
  PlayData d;
  HouseData h;
  const RecordsLoad load = SaveRecords::LoadOrCreate(store, d, h);
  if (out) *out = load;
  if (load.startedAfresh || load.firstStart || d.Coin() != h.hDatas[0].houseTwoNum) return -1;
  return d.Coin();
}

void CopyFolder(const std::string& from, const std::string& to) {
  for (const auto& entry : fs::directory_iterator(from))
    fs::copy(entry.path(), to + "/" + entry.path().filename().string());
}

}  // namespace

// A save that cannot be written (no room left, a size limit) changes nothing a load relies on:
// every file and backup stays whole and a file of its own, a start reads the last complete
// save, damage to a file afterwards still leaves a complete earlier save, and the next save
// with room writes everything.
TEST_F(Quiet, AFailedSaveLeavesTheLastCompleteSave) {
  auto carSize = [](const Records& r) { return SaveRecords::Encode(r.first, 1).size(); };
  struct Case {
    const char* what;
    Records last;     // the last complete save; the one before it is Numbered(1)
    Records failing;  // the save that fails
    std::function<rlim_t(const Case&)> limit;
    bool carReplaced;  // the failing save got as far as Car.bin
  };
  const std::vector<Case> cases = {
      {"no room at all", Numbered(2), Numbered(3), [](const Case&) { return rlim_t{0}; }, false},
      {"room for the player record, not the house record", Numbered(2), Numbered(3, 0, 1000),
       [&](const Case& c) { return static_cast<rlim_t>(std::max(carSize(c.last), carSize(c.failing)) + 64); }, true},
      {"room for the new file, not for renewing its backup", Numbered(2, 1000), Numbered(3),
       [&](const Case& c) { return static_cast<rlim_t>(carSize(c.failing) + 64); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir{"unpark-save"};
    SaveStore store(dir.Path());
    PlayData d;
    HouseData h;
    SaveRecords::LoadOrCreate(store, d, h);
    const Records before = Numbered(1);
    ASSERT_TRUE(SaveRecords::Write(store, before.first, before.second));
    ASSERT_TRUE(SaveRecords::Write(store, c.last.first, c.last.second));
    bool saved = true;
    {
      FileSizeLimit limit(c.limit(c));
      saved = SaveRecords::Write(store, c.failing.first, c.failing.second);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(store.FailedWriteCount(), 1);

    for (const auto& entry : fs::directory_iterator(dir.Path()))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " is left over";
    for (const char* name : {"Car.bin", "House.bin"}) {
      const std::string file = dir / name, backup = dir / (std::string(name) + ".bak");
      EXPECT_NE(NumberIn(file), -1) << name;
      EXPECT_NE(NumberIn(backup), -1) << name << ".bak";
      EXPECT_NE(Inode(file), Inode(backup)) << name << " and its backup are one file";
    }
    EXPECT_EQ(NumberIn(dir / "Car.bin"), c.carReplaced ? 3 : 2);
    EXPECT_EQ(NumberIn(dir / "House.bin"), 2);

    TempDir started{"unpark-save"};
    CopyFolder(dir.Path(), started.Path());
    EXPECT_EQ(LoadedNumber(started.Path()), 2) << "a start reads the last complete save";

    // The fault of old: Car.bin damaged in place afterwards took its backup with it.
    TempDir damaged{"unpark-save"};
    CopyFolder(dir.Path(), damaged.Path());
    fs::resize_file(damaged / "Car.bin", 0);
    EXPECT_EQ(LoadedNumber(damaged.Path()), c.carReplaced ? 2 : 1) << "a complete earlier save is left";

    const Records next = Numbered(4);
    ASSERT_TRUE(SaveRecords::Write(store, next.first, next.second)) << "the next save with room";
    EXPECT_EQ(NumberIn(dir / "Car.bin.bak"), 2);
    EXPECT_EQ(NumberIn(dir / "House.bin.bak"), 2);
    EXPECT_EQ(LoadedNumber(dir.Path()), 4);
  }
}

// Which files a start takes the two records from, by their stamps: always both from one save.
TEST_F(Quiet, TheTwoRecordsAreReadAsOneSave) {
  struct File {
    int number;  // -1: damaged bytes
    std::int32_t stamp;
  };
  struct Case {
    const char* what;
    std::map<std::string, File> files;
    int car, house;  // the numbers loaded
    LoadStatus carFrom, houseFrom;
    bool mismatched;
  };
  const std::vector<Case> cases = {
      {"one save",
       {{"Car.bin", {5, 5}}, {"House.bin", {5, 5}}, {"Car.bin.bak", {4, 4}}, {"House.bin.bak", {4, 4}}},
       5,
       5,
       LoadStatus::FromFile,
       LoadStatus::FromFile,
       false},
      {"killed between the two files",
       {{"Car.bin", {6, 6}}, {"House.bin", {5, 5}}, {"Car.bin.bak", {5, 5}}, {"House.bin.bak", {4, 4}}},
       5,
       5,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       false},
      {"Car.bin damaged",
       {{"Car.bin", {-1, 0}}, {"House.bin", {6, 6}}, {"Car.bin.bak", {5, 5}}, {"House.bin.bak", {5, 5}}},
       5,
       5,
       LoadStatus::FromBackup,
       LoadStatus::FromBackup,
       false},
      {"House.bin damaged",
       {{"Car.bin", {6, 6}}, {"House.bin", {-1, 0}}, {"Car.bin.bak", {5, 5}}, {"House.bin.bak", {5, 5}}},
       5,
       5,
       LoadStatus::FromBackup,
       LoadStatus::FromBackup,
       false},
      {"files of a game before the stamp",
       {{"Car.bin", {5, 0}}, {"House.bin", {4, 0}}, {"Car.bin.bak", {3, 0}}},
       5,
       4,
       LoadStatus::FromFile,
       LoadStatus::FromFile,
       false},
      {"killed in the first save after an update",
       {{"Car.bin", {6, 1}}, {"House.bin", {5, 0}}, {"Car.bin.bak", {5, 0}}},
       5,
       5,
       LoadStatus::FromBackup,
       LoadStatus::FromFile,
       false},
      {"no pair agrees: each as found",
       {{"Car.bin", {6, 6}}, {"House.bin", {5, 5}}},
       6,
       5,
       LoadStatus::FromFile,
       LoadStatus::FromFile,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir{"unpark-save"};
    std::int32_t highest = 0;
    for (const auto& [name, file] : c.files) {
      const Records r = Numbered(file.number);
      Bytes bytes =
          name.find("Car") == 0 ? SaveRecords::Encode(r.first, file.stamp) : SaveRecords::Encode(r.second, file.stamp);
      if (file.number < 0) bytes.resize(bytes.size() / 2);
      WriteFile(dir / name, bytes);
      highest = std::max(highest, file.stamp);
    }
    SaveStore store(dir.Path());
    PlayData d;
    HouseData h;
    const RecordsLoad load = SaveRecords::LoadOrCreate(store, d, h);
    EXPECT_EQ(d.Coin(), c.car);
    EXPECT_EQ(h.hDatas[0].houseTwoNum, c.house);
    EXPECT_EQ(LoadStatusName(load.car.status), std::string(LoadStatusName(c.carFrom)));
    EXPECT_EQ(LoadStatusName(load.house.status), std::string(LoadStatusName(c.houseFrom)));
    EXPECT_EQ(load.mismatched, c.mismatched);
    EXPECT_FALSE(load.startedAfresh);

    // The files now hold what was loaded, as one save; the next save's stamp is new.
    std::int32_t carStamp = -1, houseStamp = -2;
    EXPECT_EQ(NumberIn(dir / "Car.bin", &carStamp), c.car);
    EXPECT_EQ(NumberIn(dir / "House.bin", &houseStamp), c.house);
    if (!c.mismatched) {
      EXPECT_EQ(carStamp, c.files.at(c.carFrom == LoadStatus::FromFile ? "Car.bin" : "Car.bin.bak").stamp);
    }
    EXPECT_EQ(carStamp, houseStamp);
    EXPECT_GT(store.NextStamp(), std::max(highest, carStamp));
  }
}

// A missing Car.bin, or a link to nothing in its place, with a good backup is no first start.
TEST_F(Quiet, AMissingCarBinIsRestoredFromItsBackup) {
  const Records saved = Numbered(7);
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to nothing" : "missing");
    TempDir dir{"unpark-save"};
    WriteFile(dir / "Car.bin.bak", SaveRecords::Encode(saved.first, 3));
    WriteFile(dir / "House.bin", SaveRecords::Encode(saved.second, 3));
    if (link) fs::create_symlink(dir / "gone", dir / "Car.bin");
    RecordsLoad load;
    EXPECT_EQ(LoadedNumber(dir.Path(), &load), 7);
    EXPECT_FALSE(load.firstStart);
    EXPECT_EQ(load.car.status, LoadStatus::FromBackup);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "Car.bin")));
    EXPECT_EQ(ReadFile(dir / "Car.bin"), ReadFile(dir / "Car.bin.bak"));
  }
}

// Saves that fail in the running game: play goes on from memory, the player is told once for a
// run of failures, the files keep the last complete save, and the next save that works writes
// everything since.
TEST(SaveNotice, AFailedSaveTellsThePlayerOnceAndTheNextSaveTriesAgain) {
  MainScene game;
  const std::string carFile = game.DataDir() + "/Car.bin", houseFile = game.DataDir() + "/House.bin";
  const Bytes carBefore = ReadFile(carFile), houseBefore = ReadFile(houseFile);
  auto failingSave = [&](const std::function<void()>& change) {
    FileSizeLimit limit(0);
    change();
  };
  auto shown = [&] {
    const engine::Node* notice = game.Game().saveNotice.Get();
    return notice && notice->ActiveInHierarchy();
  };

  failingSave([&] { game.Data().SetCoin(500); });
  EXPECT_EQ(game.Data().Coin(), 500);
  EXPECT_TRUE(game.Game().SaveFailing());
  ASSERT_TRUE(shown());
  engine::Node* notice = game.Game().saveNotice.Get();
  const auto* text = FindWidget<engine::ui::Text>(*notice, "Text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "进度保存失败，下次会再保存");
  EXPECT_EQ(notice->Parent()->GetChild(notice->Parent()->ChildCount() - 1), notice) << "over every panel";
  EXPECT_EQ(ReadFile(carFile), carBefore);
  EXPECT_EQ(ReadFile(houseFile), houseBefore);

  game.RunSeconds(GameManager::kSaveNoticeSeconds + 0.2f);
  EXPECT_FALSE(shown());
  failingSave([&] { game.Data().SetKey(7); });
  EXPECT_FALSE(shown()) << "told once for a run of failures";
  EXPECT_EQ(ReadFile(carFile), carBefore);

  game.Data().SetIsSound(false);
  EXPECT_FALSE(game.Game().SaveFailing());
  SaveStore store(game.DataDir());
  PlayData onDisk;
  HouseData houseOnDisk;
  SaveRecords::LoadOrCreate(store, onDisk, houseOnDisk);
  EXPECT_EQ(onDisk.Coin(), 500);
  EXPECT_EQ(onDisk.Key(), 7);
  EXPECT_FALSE(onDisk.IsSound());

  failingSave([&] { game.Data().SetCoin(1); });
  EXPECT_TRUE(shown()) << "a new run of failures is told again";
}
