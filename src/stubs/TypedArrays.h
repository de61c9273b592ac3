#pragma once
// Output arrays a stub fills without a Variant per element: integers and reals
// as plain vectors, texts back to back in one buffer. A stub's output array
// parameter takes either one of these or a Variant array, whichever its caller
// needs; large replies are read through the typed ones.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace stubs {

using IntArray = std::vector<int32_t>;
using RealArray = std::vector<double>;

class TextArray {
 public:
  qsizetype size() const { return static_cast<qsizetype>(FEnds.size()); }
  bool empty() const { return FEnds.empty(); }
  // Text i, valid while the array lives unchanged.
  QStringView View(qsizetype i) const {
    const qsizetype start = i ? FEnds[static_cast<size_t>(i - 1)] : 0;
    return QStringView(FChars).mid(start, FEnds[static_cast<size_t>(i)] - start);
  }
  QString Text(qsizetype i) const { return View(i).toString(); }
  QStringList ToList() const {
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) list.append(Text(i));
    return list;
  }

  void clear() {
    FChars.clear();
    FEnds.clear();
  }
  // Room for count more texts of chars characters in all.
  void reserve(qsizetype count, qsizetype chars) {
    FEnds.reserve(FEnds.size() + static_cast<size_t>(count));
    FChars.reserve(FChars.size() + chars);
  }
  void Append(QStringView text) {
    FChars.append(text);
    FEnds.push_back(FChars.size());
  }
  // The buffer a text is being written into; Close ends the text at its size.
  QString& Chars() { return FChars; }
  void Close() { FEnds.push_back(FChars.size()); }

 private:
  QString FChars;                // every text, back to back
  std::vector<qsizetype> FEnds;  // where text i ends in FChars
};

// Element i, or the empty value past the end, as a Variant array's value(i).
inline int32_t ValueAt(const IntArray& a, qsizetype i) {
  return i >= 0 && static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : 0;
}
inline double ValueAt(const RealArray& a, qsizetype i) {
  return i >= 0 && static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : 0.0;
}
inline QStringView ValueAt(const TextArray& a, qsizetype i) { return i >= 0 && i < a.size() ? a.View(i) : QStringView(); }

// Where a stub puts an output array of element type T: a Variant array, or
// the typed array T.
template <typename T>
struct ArrayOut {
  ArrayOut(QVariant& v) : Variant(&v) {}
  ArrayOut(T& t) : Typed(&t) {}
  QVariant* Variant = nullptr;
  T* Typed = nullptr;
};
using IntsOut = ArrayOut<IntArray>;
using RealsOut = ArrayOut<RealArray>;
using TextsOut = ArrayOut<TextArray>;

// A column that takes whichever typed array the stub's parameter names, for
// requests that pass the columns of several service forms alike.
struct TypedColumn {
  IntArray Ints;
  RealArray Reals;
  TextArray Texts;
  operator IntsOut() { return IntsOut(Ints); }
  operator RealsOut() { return RealsOut(Reals); }
  operator TextsOut() { return TextsOut(Texts); }
};

}  // namespace stubs
