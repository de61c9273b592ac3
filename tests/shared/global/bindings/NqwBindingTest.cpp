// The transport binding: decoding returned records, the date conversions,
// the environment file, and missing libraries and exports.
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <cstring>
#include <functional>

#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "support/NqwRecords.h"
#include "support/TempEnv.h"
#include "shared/global/bindings/BindingTestSupport.h"

namespace {

QVariant Decode(const TNqwValue& r, int expected = NqwNoExpectedType) {
  QVariant v;
  CopyNQWVariant(r, expected, v);
  return v;
}

TEST(CopyNQWVariantTest, ScalarsByEveryCode) {
  Records rec;
  const TDateTime when = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 7, 9, 0);
  for (int32_t offset : {0, 0x20}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(Decode(rec.Int(-7, 1 + offset)), QVariant(-7));
    EXPECT_EQ(Decode(rec.Real(2.5, 2 + offset)), QVariant(2.5));
    EXPECT_EQ(Decode(rec.Text("t\xfc", 4 + offset)), QVariant(QStringLiteral("tü")));  // Windows-1252
    EXPECT_EQ(Decode(rec.Date(when, 8 + offset)).toDateTime(), rtl::ToQDateTime(when)) << Decode(rec.Date(when, 8 + offset)).toString().toStdString();
  }
  // Once the server says UTF-8, texts are read as UTF-8.
  ServerCodePage = 65001;
  EXPECT_EQ(Decode(rec.Text("t\xc3\xbc")), QVariant(QStringLiteral("tü")));
  ServerCodePage = -1;
  // Nulls
  EXPECT_EQ(Decode(rec.Int(5, 0x21, 1)), QVariant(0));
  EXPECT_EQ(Decode(rec.Real(5, 0x22, 1)), QVariant(0.0));
  EXPECT_EQ(Decode(rec.Text("x", 0x24, 1)), QVariant(QString()));
  EXPECT_EQ(Decode(rec.Date(when, 0x28, 1)), QVariant(0.0));
  // A real read where an integer is expected is the integer null, value or not.
  EXPECT_EQ(Decode(rec.Real(2.5), 1), QVariant(static_cast<int>(0x80000000u)));
}

// A text goes on the wire only as it is: a character the code page has
// none for, half a character or a NUL is refused by name, never sent as
// another or cut.
TEST(WireTextTest, ACharacterTheWireCannotCarryIsRefusedByName) {
  const struct {
    int CodePage;
    QString Text;
    QByteArray Bytes;  // as sent
    QString Refused;   // the character named; empty: sent
  } cases[] = {
      {-1, QStringLiteral("Z\u00fcrich \u20ac"), QByteArray("Z\xfcrich \x80"), {}},
      {-1, QStringLiteral("\u03A9mega"), {}, QStringLiteral("\u03A9")},
      {-1, QStringLiteral("ab\U0001F600"), {}, QStringLiteral("\U0001F600")},
      {-1, QStringLiteral("plain"), QByteArray("plain"), {}},
      {65001, QStringLiteral("\u03A9mega \U0001F600"), QByteArray("\xce\xa9mega \xf0\x9f\x98\x80"), {}},
      {65001, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), {}, QString(QChar(0xD800))},
      // A NUL would end the text on the wire, whatever the page: refused, never cut.
      {-1, QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), {}, QString(QChar(0))},
      {65001, QStringLiteral("\u03A9") + QChar(0), {}, QString(QChar(0))},
      {65001, QString(QChar(0)), {}, QString(QChar(0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.toStdString() + " in code page " + std::to_string(c.CodePage));
    ServerCodePage = c.CodePage;
    EXPECT_EQ(TQvgNQW::UncarriedCharacter(c.Text), c.Refused);
    if (c.Refused.isEmpty()) {
      EXPECT_EQ(TQvgNQW::ToWireText(c.Text), c.Bytes);
      QByteArray out("x");
      TQvgNQW::AppendWireText(c.Text, out);
      EXPECT_EQ(out, "x" + c.Bytes);
      continue;
    }
    for (int way = 0; way < 2; ++way) {
      try {
        QByteArray out;
        way ? TQvgNQW::AppendWireText(c.Text, out) : void(TQvgNQW::ToWireText(c.Text));
        ADD_FAILURE() << "sent";
      } catch (const EQvgException& e) {
        EXPECT_EQ(e.Message(), TQvgNQW::UncarriedMessage(c.Refused));
        EXPECT_TRUE(e.Message().contains(c.Refused.front() == QChar(0) ? QStringLiteral("NUL") : c.Refused));
      }
    }
  }
  ServerCodePage = -1;
}

TEST(CopyNQWVariantTest, ArraysAndHashes) {
  Records rec;
  QVariant v = Decode(rec.Array(0x61, {rec.Int(1, 1), rec.Int(9, 1, 1)}));
  EXPECT_EQ(v.toList(), (QVariantList{1, 0}));
  EXPECT_EQ(Decode(rec.Array(0x62, {rec.Real(0.25, 2)})).toList(), (QVariantList{0.25}));
  EXPECT_EQ(Decode(rec.Array(0x64, {rec.Text("a", 4), rec.Text("b", 4, 1)})).toList(),
            (QVariantList{QStringLiteral("a"), QString()}));
  QVariantList dates = Decode(rec.Array(0x68, {rec.Date(1.5, 8), rec.Date(1.5, 8, 1)})).toList();
  EXPECT_EQ(dates, (QVariantList{rtl::ToQDateTime(1.5), rtl::ToQDateTime(0)}));
  // An array of any type keeps each element's own type.
  EXPECT_EQ(Decode(rec.Array(0x70, {rec.Int(3, 1), rec.Text("s", 4), rec.Real(1.5, 2)})).toList(),
            (QVariantList{3, QStringLiteral("s"), 1.5}));
  // A null array is empty, whatever its count says.
  EXPECT_EQ(Decode(rec.Array(0x61, {rec.Int(1, 1)}, 1)).toList(), QVariantList());

  QVariantList hash = Decode(rec.Hash({{"Name", rec.Text("x", 4)}, {"Count", rec.Int(2, 1)}})).toList();
  EXPECT_EQ(hash, (QVariantList{NqwHashMarker, QVariantList{QStringLiteral("Name"), QStringLiteral("Count")},
                                QVariantList{QStringLiteral("x"), 2}}));
  EXPECT_EQ(Decode(rec.Hash({}, 0x90)).toList(), (QVariantList{NqwHashMarker, QVariantList(), QVariantList()}));
}

TEST(CopyNQWVariantTest, UnknownCodesAndForeignHandlesAreRefused) {
  Records rec;
  auto message = [](const TNqwValue& r) {
    try {
      Decode(r);
    } catch (const EQvgException& e) {
      return e.Message();
    }
    return QStringLiteral("no exception");
  };
  const QString unsupported = QStringLiteral("NQW type not supported by CopyNQWVariant");
  // Only the codes a record can carry as sent or as returned (0x20 added) decode:
  // the stubs' output codes among them are not values.
  for (int32_t code : {0x0, 0x3, 0x11, 0x40, 0x60, 0x80, 0xA0, 0x101, 0x121, 0x122, 0x124, 0x128, 0x161, 0x164,
                       0x170, 0x190, 0x1B0, 0x10001, -1, INT32_MIN | 1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(message(rec.Int(1, code)), unsupported);
    EXPECT_EQ(message(rec.Int(1, code, 1)), unsupported);  // null or not
  }
  EXPECT_EQ(message(rec.Array(0x50, {rec.Int(1, 1), rec.Int(1, 0x99)})), unsupported);

  // Handles the library never issued, or blocks too small for their count.
  const QString foreign = QStringLiteral("NQW record refers to memory the library did not issue");
  TNqwValue text{};
  text.Type = 0x24;
  text.Value.Text = 0xdeadbeef;
  EXPECT_EQ(message(text), foreign);
  TNqwValue array = rec.Array(0x61, {rec.Int(1, 1)});
  array.Value.Array.Count = 1000;
  EXPECT_EQ(message(array), foreign);
  QvgNQW()->nqwFree(array.Value.Array.First);
  array.Value.Array.Count = 1;
  EXPECT_EQ(message(array), foreign);
  // A text block without its terminating NUL.
  TNqwHandle h = QvgNQW()->nqwMalloc(4);
  std::memcpy(QvgNQW()->nqwHandleToPointer(h, nullptr), "abcd", 4);
  text.Value.Text = h;
  EXPECT_EQ(message(text), foreign);
}

TEST(NqwBlocksTest, BlocksStayFindableWhileOthersAreFreedInAnyOrder) {
  TQvgNQW* nqw = QvgNQW();
  const uint32_t n = 5000;  // enough for the table to grow several times
  std::vector<TNqwHandle> handles;
  for (uint32_t i = 0; i < n; ++i) {
    handles.push_back(nqw->nqwMalloc(i % 40 + 1));
    ASSERT_NE(handles.back(), 0u);
    std::memset(nqw->nqwHandleToPointer(handles.back(), nullptr), static_cast<int>(i % 251), i % 40 + 1);
  }
  std::vector<bool> freed(n);
  for (uint32_t k = 0; k < n; k += 2) {  // every other block, in a scrambled order
    uint32_t i = (k * 7919u) % n;
    if (freed[i]) continue;
    nqw->nqwFree(handles[i]);
    freed[i] = true;
  }
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t size = 99;
    const auto* p = static_cast<const unsigned char*>(nqw->nqwHandleToPointer(handles[i], &size));
    if (freed[i]) {
      EXPECT_EQ(p, nullptr) << i;
      EXPECT_EQ(size, 0u) << i;
    } else {
      ASSERT_NE(p, nullptr) << i;
      EXPECT_EQ(size, i % 40 + 1) << i;
      EXPECT_EQ(p[size - 1], i % 251) << i;
    }
  }
  for (uint32_t i = 0; i < n; ++i)
    if (!freed[i]) nqw->nqwFree(handles[i]);
  EXPECT_EQ(nqw->nqwHandleToPointer(handles[1], nullptr), nullptr);
}

TEST(NqwBlocksTest, TextsAllocatedTogetherAreBlocksOfTheirOwn) {
  TQvgNQW* nqw = QvgNQW();
  const char texts[] = "ab\0\0xyz";  // with the literal's NUL: 8 bytes, three texts
  TNqwValue recs[5] = {};
  ASSERT_EQ(nqw->nqwMallocTexts(3, texts, sizeof texts, recs), 1);
  recs[3].Type = nqwInt;
  recs[4] = recs[0];
  recs[4].Null = 1;
  const char* found[5];
  uint32_t lengths[5];
  ASSERT_EQ(nqw->nqwRecordTexts(5, recs, found, lengths), 1);
  const std::pair<const char*, uint32_t> expected[] = {{"ab", 2}, {"", 0}, {"xyz", 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(recs[i].Type, nqwText);
    EXPECT_EQ(recs[i].Null, 0);
    uint32_t size = 0;
    const char* p = static_cast<const char*>(nqw->nqwHandleToPointer(recs[i].Value.Text, &size));
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(size, expected[i].second + 1) << i;
    EXPECT_STREQ(p, expected[i].first);
    EXPECT_EQ(found[i], p) << i;
    EXPECT_EQ(lengths[i], expected[i].second) << i;
  }
  EXPECT_EQ(found[3], nullptr);  // not a text
  EXPECT_EQ(found[4], nullptr);  // null
  // Freeing one leaves the others; a freed one is no longer found.
  nqw->nqwFree(recs[1].Value.Text);
  EXPECT_EQ(nqw->nqwHandleToPointer(recs[1].Value.Text, nullptr), nullptr);
  EXPECT_STREQ(static_cast<const char*>(nqw->nqwHandleToPointer(recs[2].Value.Text, nullptr)), "xyz");
  EXPECT_EQ(nqw->nqwRecordTexts(3, recs, found, lengths), 0);
  EXPECT_EQ(found[1], nullptr);
  EXPECT_STREQ(found[0], "ab");
  nqw->nqwFree(recs[0].Value.Text);
  nqw->nqwFree(recs[2].Value.Text);
  EXPECT_EQ(nqw->nqwHandleToPointer(recs[2].Value.Text, nullptr), nullptr);

  // Texts that do not fill their bytes exactly are refused.
  const struct {
    int32_t Count;
    const char* Bytes;
    uint32_t Size;
  } refused[] = {{1, "ab", 2}, {1, "a\0b", 4}, {2, "a", 2}, {-1, "", 0}, {0, "a", 2}};
  for (const auto& r : refused) {
    TNqwValue rec[2] = {};
    EXPECT_EQ(nqw->nqwMallocTexts(r.Count, r.Bytes, r.Size, rec), 0) << r.Count << " " << r.Size;
    EXPECT_EQ(rec[0].Value.Text, 0u);
  }
}

TEST(NqwBlocksTest, LargeBlocksComeZeroedWhenTheirMemoryIsReused) {
  TQvgNQW* nqw = QvgNQW();
  const uint32_t size = 200000;
  for (int round = 0; round < 3; ++round) {
    TNqwHandle h = nqw->nqwMalloc(size - round);
    uint32_t got = 0;
    auto* p = static_cast<unsigned char*>(nqw->nqwHandleToPointer(h, &got));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(got, size - round);
    bool zero = true;
    for (uint32_t i = 0; i < got; ++i) zero = zero && p[i] == 0;
    EXPECT_TRUE(zero) << round;
    std::memset(p, 0xab, got);
    nqw->nqwFree(h);
    EXPECT_EQ(nqw->nqwHandleToPointer(h, nullptr), nullptr);
  }
}

TEST(NqwDateTest, DateStampDropsTheFractionOfASecond) {
  const TDateTime when = rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 7, 9, 850);
  TNqwDate d;
  QvgNQW()->DateTimeToNqwDate(when, d);
  EXPECT_EQ(QvgNQW()->NqwDateToDateTime(d), rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(14, 7, 9, 0));
  TNqwDate none{};
  EXPECT_THROW(QvgNQW()->NqwDateToDateTime(none), EConvertError);
}

class EnvFileTest : public TempEnvTest {};

TEST_F(EnvFileTest, WrittenForItsOwnerOnlyAndReadBack) {
  const QString file = TempPath(QStringLiteral("ws.env"));
  {
    QFile f(file);  // an older, world-readable file is narrowed on rewrite
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  }
  ASSERT_TRUE(TQvgNQW::WriteEnvFile(file, QStringLiteral("srv1"), QStringLiteral("9000"), QStringLiteral("s3cret")));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("WSNADDR=//srv1:9000\r\nOBE_TUXEDO_APP_PW=s3cret\r\n"));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  QString host, password;
  int32_t port = 0;
  ASSERT_TRUE(TQvgNQW::ReadEnvFile(file, host, port, password));
  EXPECT_EQ(host, QStringLiteral("srv1"));
  EXPECT_EQ(port, 9000);
  EXPECT_EQ(password, QStringLiteral("s3cret"));

  ASSERT_TRUE(TQvgNQW::WriteEnvFile(file, QStringLiteral("h"), QStringLiteral("1"), QString()));
  f.seek(0);
  EXPECT_EQ(f.readAll(), QByteArray("WSNADDR=//h:1\r\nOBE_TUXEDO_APP_PW=\r\n"));
  EXPECT_FALSE(TQvgNQW::WriteEnvFile(TempPath(QStringLiteral("no/such/folder/ws.env")), QStringLiteral("h"),
                                     QStringLiteral("1"), QString()));
}

TEST_F(EnvFileTest, ReaderTakesTheFirstAddressOfAQuotedList) {
  const QString file = TempPath(QStringLiteral("list.env"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("WSNADDR=\"(//hostA:7001|//hostB:7002),(//hostC:7003)\"\n\nOTHER=1\n");
  f.close();
  QString host, password = QStringLiteral("as passed");
  int32_t port = 0;
  ASSERT_TRUE(TQvgNQW::ReadEnvFile(file, host, port, password));
  EXPECT_EQ(host, QStringLiteral("hostA"));
  EXPECT_EQ(port, 7001);
  EXPECT_EQ(password, QStringLiteral("as passed"));

  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("WSNADDR=//h:port\r\n");
  f.close();
  EXPECT_THROW(TQvgNQW::ReadEnvFile(file, host, port, password), EConvertError);
  EXPECT_THROW(TQvgNQW::ReadEnvFile(TempPath(QStringLiteral("missing.env")), host, port, password), EInOutError);
}

// The number and parameters of a catalogue exception raised by fn.
template <typename Fn>
std::pair<int, QStringList> Raised(Fn&& fn) {
  try {
    fn();
  } catch (const EQvgException& e) {
    return {e.MsgNo, e.ParamValues};
  }
  return {0, {}};
}

TEST(NqwLoadingTest, MissingLibraryAndMissingExport) {
  QTemporaryDir empty;
  {
    LibraryFolder folder(empty.path());
    TQvgNQW nqw;
    auto [no, params] = Raised([&] { nqw.nqwGetErrno(); });
    EXPECT_EQ(no, 41321);
    EXPECT_EQ(params, QStringList{QStringLiteral("libnqw32.so")});
  }
  LibraryFolder folder(LibraryFolder::Lacking());
  TQvgNQW nqw;
  EXPECT_EQ(nqw.nqwInit("CX", "", "", ""), 1);  // present exports work
  const std::pair<const char*, std::function<void()>> missing[] = {
      {"nqwConnectFlagsCX", [&] { nqw.nqwConnectFlagsCX("u", "p", nullptr, "h", 0, 1, "v", ""); }},
      {"nqwMallocTexts", [&] { nqw.nqwMallocTexts(0, "", 0, nullptr); }},
      {"nqwRecordTexts", [&] { nqw.nqwRecordTexts(0, nullptr, nullptr, nullptr); }},
  };
  for (const auto& [name, call] : missing) {
    auto [no, params] = Raised(call);
    EXPECT_EQ(no, 40978) << name;
    EXPECT_EQ(params, (QStringList{QString::fromLatin1(name), QStringLiteral("libnqw32.so")}));
  }
}

}  // namespace
