#pragma once
// Run-time class information: a class reference with its name and parent,
// so that code can ask "is this instance of class X or a descendant?" and
// name an instance's run-time class (the trace's class filters need both).

namespace rtl {

struct TClass {
  const char* Name;
  const TClass* Parent;

  bool InheritsFrom(const TClass* other) const {
    for (const TClass* c = this; c; c = c->Parent)
      if (c == other) return true;
    return false;
  }
};

}  // namespace rtl

using TClass = const rtl::TClass*;

// The root of the program's own class hierarchy.
class TObject {
 public:
  virtual ~TObject() = default;
  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  const char* ClassName() const { return ClassType()->Name; }
  bool InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }
};

// In a class body: RTL_CLASS(TMyClass) gives it its own class reference.
// In its source file: RTL_CLASS_IMPL(TMyClass, TParent).
#define RTL_CLASS(Self)                                          \
 public:                                                         \
  static TClass StaticClass();                                   \
  TClass ClassType() const override { return StaticClass(); }    \
                                                                 \
 private:

#define RTL_CLASS_IMPL(Self, ParentClass)                        \
  TClass Self::StaticClass() {                                   \
    static const rtl::TClass cls{#Self, ParentClass::StaticClass()}; \
    return &cls;                                                 \
  }

// The same, defined in the class body (for classes declared by macros).
#define RTL_CLASS_INLINE(Self, ParentClass)                              \
 public:                                                                 \
  static TClass StaticClass() {                                          \
    static const rtl::TClass cls{#Self, ParentClass::StaticClass()};     \
    return &cls;                                                         \
  }                                                                      \
  TClass ClassType() const override { return StaticClass(); }            \
                                                                         \
 private:

// For classes with no TObject base that still want a class reference
// (e.g. Qt widgets used as trace contexts).
#define RTL_STATIC_CLASS(Self)  \
 public:                        \
  static TClass StaticClass();  \
                                \
 private:
