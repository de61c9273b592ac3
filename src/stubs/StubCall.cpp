#include "src/stubs/StubCall.h"

#include <cstring>
#include <ctime>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "src/shared/global/CXStatistics.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/contract/ServiceContract.h"

namespace stubs {

namespace {

using svc::Type;

// Scratch buffers larger than this are not kept for the next call.
constexpr qsizetype KeptBytes = 16 << 20;

bool Fits(const svc::Param& p, Arg::Kind k) {
  bool in = p.Direction == svc::Dir::In;
  switch (p.ParamType) {
    case Type::Int: return k == (in ? Arg::Kind::Int : Arg::Kind::OutInt);
    case Type::Int16: return k == (in ? Arg::Kind::Int16 : Arg::Kind::OutInt16);
    case Type::Real: case Type::Date: return k == (in ? Arg::Kind::Real : Arg::Kind::OutReal);
    case Type::Str: return k == (in ? Arg::Kind::Text : Arg::Kind::OutText);
    case Type::IntArr: return in ? k == Arg::Kind::Array : k == Arg::Kind::OutArray || k == Arg::Kind::OutInts;
    case Type::RealArr: return in ? k == Arg::Kind::Array : k == Arg::Kind::OutArray || k == Arg::Kind::OutReals;
    case Type::StrArr: return in ? k == Arg::Kind::Array : k == Arg::Kind::OutArray || k == Arg::Kind::OutTexts;
  }
  return false;
}

const svc::Service& Lookup(std::string_view name, std::initializer_list<Arg> args) {
  const svc::Service* def = svc::FindService(name);
  bool ok = def && def->Params.size() == args.size();
  for (size_t i = 0; ok && i < args.size(); ++i) ok = Fits(def->Params[i], args.begin()[i].ArgKind);
  if (!ok)
    throw EQvgException(QStringLiteral("The arguments of %1 do not match its service table")
                            .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))),
                        0);
  return *def;
}

QVariantList ArrayOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList) return v.toList();
  throw EQvgException(QStringLiteral("Variant is not an array"), 0);
}

int32_t ToInt(const QVariant& v) {
  if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
  bool ok = false;
  int32_t i = v.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Integer)").arg(v.typeName()));
  return i;
}

double ToDouble(const QVariant& v) {
  if (v.typeId() == QMetaType::Double) return *static_cast<const double*>(v.constData());
  bool ok = false;
  double d = v.toDouble(&ok);
  if (!ok) throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (Double)").arg(v.typeName()));
  return d;
}

// An unassigned element is the empty text; anything else must convert.
QString ToText(const QVariant& v) {
  if (!v.isValid()) return {};
  QVariant text = v;
  if (!text.convert(QMetaType::fromType<QString>()))
    throw EConvertError(QStringLiteral("Could not convert variant of type (%1) into type (String)").arg(v.typeName()));
  return text.toString();
}

// The library blocks of the records being packed; released again if packing
// fails, since the library takes them over only with the call.
class Packer {
 public:
  explicit Packer(TQvgNQW* nqw) : FNqw(nqw) {}
  ~Packer() {
    for (TNqwHandle h : FBlocks) FNqw->nqwFree(h);
  }
  void HandOver() { FBlocks.clear(); }

  TNqwHandle Text(const QString& s) {
    QByteArray bytes = s.isEmpty() ? QByteArray("RES_NULL") : TQvgNQW::ToWireText(s);
    return Keep(FNqw->nqwMallocString(bytes.constData()));
  }
  // count texts into count element records, in one block of the library.
  template <typename List>
  void Texts(const List& list, int32_t count, TNqwValue* elems) {
    qsizetype bytes = count;
    if constexpr (std::is_same_v<List, QStringList>)
      for (int32_t k = 0; k < count; ++k) bytes += list[k].size();
    thread_local QByteArray all;  // kept: a large one's fresh pages cost more than its copy
    all.resize(0);
    all.reserve(bytes);
    for (int32_t k = 0; k < count; ++k) {
      const QString s = TextOf(list[k]);
      if (s.isEmpty())
        all.append("RES_NULL");
      else
        TQvgNQW::AppendWireText(s, all);
      all.append('\0');
    }
    const bool made = FNqw->nqwMallocTexts(count, all.constData(), static_cast<uint32_t>(all.size()), elems) == 1;
    if (all.capacity() > KeptBytes) all = QByteArray();
    if (!made) throw EQvgException(QStringLiteral("Transport library out of memory"), 0);
    for (int32_t k = 0; k < count; ++k) FBlocks.push_back(elems[k].Value.Text);
  }
  TNqwValue* Elements(int32_t count) {
    uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    TNqwHandle h = Keep(FNqw->nqwMalloc(n * sizeof(TNqwValue)));
    FLastBlock = h;
    uint32_t size = 0;
    auto* p = static_cast<TNqwValue*>(FNqw->nqwHandleToPointer(h, &size));
    if (!p || size < n * sizeof(TNqwValue)) throw EQvgException(QStringLiteral("Transport library out of memory"), 0);
    return p;
  }
  TNqwHandle LastBlock() const { return FLastBlock; }

 private:
  static const QString& TextOf(const QString& s) { return s; }
  static QString TextOf(const QVariant& v) { return ToText(v); }
  TNqwHandle Keep(TNqwHandle h) {
    if (!h) throw EQvgException(QStringLiteral("Transport library out of memory"), 0);
    FBlocks.push_back(h);
    return h;
  }
  TQvgNQW* FNqw;
  std::vector<TNqwHandle> FBlocks;
  TNqwHandle FLastBlock = 0;
};

void Pack(const svc::Service& def, std::initializer_list<Arg> args, std::span<TNqwValue> recs, Packer& pack) {
  for (size_t i = 0; i < args.size(); ++i) {
    const Arg& a = args.begin()[i];
    const svc::Param& p = def.Params[i];
    TNqwValue& r = recs[i];
    r.Type = svc::WireType(p);
    if (p.Direction == svc::Dir::Out) {
      r.Null = 1;
      continue;
    }
    r.Null = 0;
    switch (a.ArgKind) {
      case Arg::Kind::Int: r.Value.Int = a.Int; break;
      case Arg::Kind::Int16: r.Value.Int = a.Int16; break;
      case Arg::Kind::Real: r.Value.Real = a.Real; break;
      case Arg::Kind::Text: r.Value.Text = pack.Text(*a.Text); break;
      default: {
        // A text array given as a string list is read as it is.
        if (p.ParamType == Type::StrArr && a.Array->typeId() == QMetaType::QStringList) {
          const QStringList& texts = *static_cast<const QStringList*>(a.Array->constData());
          const int32_t count = static_cast<int32_t>(texts.size());
          r.Value.Array.Count = count;
          pack.Texts(texts, count, pack.Elements(count));
          r.Value.Array.First = pack.LastBlock();
          break;
        }
        const QVariantList list = ArrayOf(*a.Array);  // const: indexing must not detach it
        int32_t count = static_cast<int32_t>(list.size());
        if (p.ParamType != Type::StrArr) {
          const Arg& c = args.begin()[p.CountParam - 1];
          count = c.ArgKind == Arg::Kind::Int16 ? c.Int16 : c.Int;
        }
        if (p.ParamType != Type::StrArr && count > list.size())
          throw EQvgException(QStringLiteral("Variant array index out of bounds"), 0);
        TNqwValue* elems = pack.Elements(count);
        r.Value.Array.Count = count;
        r.Value.Array.First = pack.LastBlock();
        if (p.ParamType == Type::StrArr) {
          pack.Texts(list, count, elems);
          break;
        }
        for (int32_t k = 0; k < count; ++k) {
          TNqwValue& e = elems[k];
          e.Null = 0;
          if (p.ParamType == Type::IntArr) {
            e.Type = nqwInt;
            e.Value.Int = ToInt(list[k]);
          } else {
            e.Type = nqwReal;
            e.Value.Real = ToDouble(list[k]);
          }
        }
      }
    }
  }
}

// ---- outputs ----------------------------------------------------------------

// The code of an element as its array sees it, flags taken off.
int ElementCode(const TNqwValue& e) { return (e.Type & 0x100) ? e.Type - nqwOutputFlag : e.Type & ~nqwReturnedFlag; }

// Elements of the array's own kind, the bulk of every reply, are read as they
// are; any other element as CopyNQWVariant converts it.
int32_t IntElement(const TNqwValue& e) {
  if (e.Null != 1 && ElementCode(e) == nqwInt) return e.Value.Int;
  QVariant v;
  CopyNQWVariant(e, nqwInt, v);
  return ToInt(v);
}

double RealElement(const TNqwValue& e) {
  if (e.Null != 1 && ElementCode(e) == nqwReal) return e.Value.Real;
  QVariant v;
  CopyNQWVariant(e, nqwReal, v);
  return ToDouble(v);
}

// The element records of an output array, checked against the block the
// library issued for them.
class ElementRecords {
 public:
  explicit ElementRecords(const TNqwValue& r) : FCount(r.Value.Array.Count > 0 ? r.Value.Array.Count : 0) {
    if (!FCount) return;
    uint32_t size = 0;
    FBase = static_cast<const char*>(QvgNQW()->nqwHandleToPointer(r.Value.Array.First, &size));
    if (!FBase || size / sizeof(TNqwValue) < static_cast<uint32_t>(FCount))
      throw EQvgException(QStringLiteral("NQW record refers to memory the library did not issue"), 0);
  }
  int32_t Count() const { return FCount; }
  TNqwValue operator[](int32_t i) const {
    TNqwValue e;
    std::memcpy(&e, FBase + static_cast<size_t>(i) * sizeof(TNqwValue), sizeof e);
    return e;
  }
  const TNqwValue* Data() const { return reinterpret_cast<const TNqwValue*>(FBase); }

 private:
  int32_t FCount;
  const char* FBase = nullptr;
};

// The texts of a text array's elements, looked up in one call. Text(i) is
// null for an element that is no present text: OtherText converts it. One at
// a time on a thread: they share the thread's buffers.
class ElementTexts {
 public:
  explicit ElementTexts(const ElementRecords& elems) {
    const auto n = static_cast<size_t>(elems.Count());
    FTexts.resize(n);
    FLengths.resize(n);
    if (n && QvgNQW()->nqwRecordTexts(elems.Count(), elems.Data(), FTexts.data(), FLengths.data()) != 1)
      throw EQvgException(QStringLiteral("NQW record refers to memory the library did not issue"), 0);
  }
  ~ElementTexts() {
    if (FTexts.capacity() * sizeof(const char*) > KeptBytes) FTexts = {};
    if (FLengths.capacity() * sizeof(uint32_t) > KeptBytes) FLengths = {};
  }
  const char* Text(int32_t i) const { return FTexts[static_cast<size_t>(i)]; }
  uint32_t Length(int32_t i) const { return FLengths[static_cast<size_t>(i)]; }
  qsizetype Bytes() const {
    qsizetype bytes = 0;
    for (uint32_t l : FLengths) bytes += l;
    return bytes;
  }
  static QString OtherText(const TNqwValue& e) {
    QVariant v;
    CopyNQWVariant(e, nqwText, v);
    return v.toString();
  }

 private:
  // Kept from call to call, like the packer's buffer.
  static inline thread_local std::vector<const char*> FTexts;
  static inline thread_local std::vector<uint32_t> FLengths;
};

// A Variant array made element by element: a typed array between would cost
// its memory again.
QVariantList ReadVariants(const svc::Param& p, const TNqwValue& r) {
  const ElementRecords elems(r);
  const int32_t n = elems.Count();
  QVariantList list;
  list.reserve(n);
  if (p.ParamType == Type::IntArr) {
    for (int32_t i = 0; i < n; ++i) list.emplaceBack(IntElement(elems[i]));
  } else if (p.ParamType == Type::RealArr) {
    for (int32_t i = 0; i < n; ++i) list.emplaceBack(RealElement(elems[i]));
  } else {
    const ElementTexts texts(elems);
    for (int32_t i = 0; i < n; ++i)
      list.emplaceBack(texts.Text(i) ? TQvgNQW::FromWireText(texts.Text(i), texts.Length(i))
                                     : ElementTexts::OtherText(elems[i]));
  }
  return list;
}

}  // namespace

void ReadArray(const TNqwValue& r, IntArray& out) {
  const ElementRecords elems(r);
  out.resize(static_cast<size_t>(elems.Count()));
  for (int32_t i = 0; i < elems.Count(); ++i) out[static_cast<size_t>(i)] = IntElement(elems[i]);
}

void ReadArray(const TNqwValue& r, RealArray& out) {
  const ElementRecords elems(r);
  out.resize(static_cast<size_t>(elems.Count()));
  for (int32_t i = 0; i < elems.Count(); ++i) out[static_cast<size_t>(i)] = RealElement(elems[i]);
}

// The texts go into the array's one buffer.
void ReadArray(const TNqwValue& r, TextArray& out) {
  const ElementRecords elems(r);
  const ElementTexts texts(elems);
  out.clear();
  out.reserve(elems.Count(), texts.Bytes());  // a wire byte never gives more than one character
  for (int32_t i = 0; i < elems.Count(); ++i) {
    if (const char* t = texts.Text(i)) {
      TQvgNQW::AppendFromWireText(t, texts.Length(i), out.Chars());
      out.Close();
    } else {
      out.Append(ElementTexts::OtherText(elems[i]));
    }
  }
}

namespace {

// Output values are decoded in full before any output argument is touched.
struct Decoded {
  int32_t Int = 0;
  double Real = 0;
  QString Text;
  QVariant Array;
  IntArray Ints;
  RealArray Reals;
  TextArray Texts;
};

Decoded Unpack(const svc::Param& p, const TNqwValue& r, Arg::Kind into) {
  Decoded d;
  if (into == Arg::Kind::OutArray) {
    d.Array = ReadVariants(p, r);
    return d;
  }
  switch (p.ParamType) {
    case Type::Int: case Type::Int16: d.Int = r.Value.Int; break;
    case Type::Real: case Type::Date: d.Real = r.Value.Real; break;
    case Type::Str: {
      QVariant v;
      TNqwValue text = r;
      text.Null = 0;
      text.Type = nqwText;
      CopyNQWVariant(text, nqwText, v);
      d.Text = v.toString();
      if (d.Text == QLatin1String("RES_NULL")) d.Text.clear();
      break;
    }
    case Type::IntArr: ReadArray(r, d.Ints); break;
    case Type::RealArr: ReadArray(r, d.Reals); break;
    default: ReadArray(r, d.Texts); break;
  }
  return d;
}

// An output array's blocks, once read, go back at once rather than at the
// next call: the arrays made from them then reuse that memory instead of
// faulting in pages of their own.
void ReleaseArray(TQvgNQW* nqw, TNqwValue& r, const svc::Param& p) {
  if (p.ParamType == Type::IntArr || p.ParamType == Type::RealArr || p.ParamType == Type::StrArr)
    nqw->nqwFreeVariantArray(0, &r);
}

void Assign(const Arg& a, Decoded& d) {
  switch (a.ArgKind) {
    case Arg::Kind::OutInt: *a.OutInt = d.Int; break;
    case Arg::Kind::OutInt16: *a.OutInt16 = static_cast<int16_t>(d.Int & 0xffff); break;
    case Arg::Kind::OutReal: *a.OutReal = d.Real; break;
    case Arg::Kind::OutText: *a.OutText = std::move(d.Text); break;
    case Arg::Kind::OutArray: *a.OutArray = std::move(d.Array); break;
    case Arg::Kind::OutInts: *a.OutInts = std::move(d.Ints); break;
    case Arg::Kind::OutReals: *a.OutReals = std::move(d.Reals); break;
    case Arg::Kind::OutTexts: *a.OutTexts = std::move(d.Texts); break;
    default: break;
  }
}

// The request date has whole seconds; building it goes through the time zone
// and the expression library, so it is made once a second per thread.
TNqwDate RequestDate(TQvgNQW* nqw) {
  thread_local std::time_t second = -1;
  thread_local TNqwDate date{};
  const std::time_t now = std::time(nullptr);
  if (now != second) {
    nqw->DateTimeToNqwDate(rtl::Now(), date);
    second = now;
  }
  return date;
}

}  // namespace

int CallService(std::string_view service, std::initializer_list<Arg> args) {
  const svc::Service& def = Lookup(service, args);
  int rc = 3;
  TCXStatistics* stats = CXStatistics();
  // The name as the statistics keep it, made only when they are kept.
  auto statsName = [&] {
    return stats->Enabled() ? QString::fromLatin1(def.Name.data(), static_cast<qsizetype>(def.Name.size())) : QString();
  };
  stats->RPCThreadStart();
  try {
    stats->RPCStart();
    TQvgNQW* nqw = QvgNQW();
    // Most services have a few records: those live on the stack.
    constexpr size_t OnStack = 16;
    TNqwValue stackRecs[OnStack];
    std::vector<TNqwValue> heapRecs(args.size() > OnStack ? args.size() : 0);
    const std::span<TNqwValue> recs(args.size() > OnStack ? heapRecs.data() : stackRecs, args.size());
    std::memset(recs.data(), 0, recs.size() * sizeof(TNqwValue));
    Packer pack(nqw);
    Pack(def, args, recs, pack);
    TNqwValue result{};
    result.Null = 1;
    result.Type = nqwInt;
    const TNqwDate date = RequestDate(nqw);
    // The service's name on the wire ends in '&'; the thread's buffer keeps its room.
    thread_local std::string wireName;
    wireName.assign(def.Name);
    wireName += '&';
    pack.HandOver();
    if (nqw->nqwVariantCall(wireName.c_str(), date, 8, &result, static_cast<int32_t>(recs.size()), recs.data()) == 1) {
      std::vector<Decoded> outs;
      outs.reserve(recs.size());
      for (size_t i = 0; i < recs.size(); ++i)
        if (def.Params[i].Direction == svc::Dir::Out) {
          outs.push_back(Unpack(def.Params[i], recs[i], args.begin()[i].ArgKind));
          ReleaseArray(nqw, recs[i], def.Params[i]);
        }
      size_t k = 0;
      for (size_t i = 0; i < recs.size(); ++i)
        if (def.Params[i].Direction == svc::Dir::Out) Assign(args.begin()[i], outs[k++]);
      rc = (def.Flags & svc::ZeroOnCompletion) ? 0 : result.Value.Int;
    }
    stats->RPCEnd(statsName(), rc, QStringLiteral("CLT:"));
  } catch (const Exception&) {
    stats->RPCEnd(statsName(), 2, QStringLiteral("CLT:"));
    stats->RPCThreadEnd();
    throw;
  } catch (...) {
    stats->RPCThreadEnd();
    throw;
  }
  stats->RPCThreadEnd();
  return rc;
}

}  // namespace stubs
