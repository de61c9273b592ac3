#pragma once
// The GUI test-script recorder. It works only while TestRecording is set,
// which nothing in this program does: every recording call returns at once.
// The command classes write and read the script lines of one command.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/rtl/RtlClass.h"

// The grid cell a grid command addresses.
class TQvgGridSelection : public TObject {
  RTL_CLASS(TQvgGridSelection)
 public:
  bool ColumnByName = false;
  QString ColumnName;
  int ColumnIndex = 0;
  bool RowByWhere = false;
  int RowIndex = 0;
  QString WhereColumn;
  QString WhereValue;
  quint8 EditorKind = 0;  // 0 check box, 1 text, 2 text with a drop-down list
  QStringList Choices;
  QString RowText() const;
  QString ColumnText() const;
  // Reads "ROW ..." / "COLUMN ..." tokens from the rest of a line.
  void ReadRow(QString& rest);
  void ReadColumn(QString& rest);
};

class TQvgTestCmd : public TObject {
  RTL_CLASS(TQvgTestCmd)
 public:
  TQvgTestCmd(const QString& controlName, quint8 section);
  ~TQvgTestCmd() override;

  virtual QString CommandName() const = 0;
  virtual bool SetCommandName(const QString& name) = 0;
  // count >= 0: that many following lines as they are; < 0: bracketed lines.
  virtual void ReadLines(const QStringList& script, int& index, int count);
  virtual bool Confirm();
  virtual bool ReadScript(const QStringList& script, int& index) = 0;
  virtual bool WriteScript(QStringList& script) = 0;

  void SetKind(quint8 kind);
  void AddMessage(const QString& text) { Messages << text; }
  QString SectionKeyword() const;
  static quint8 SectionFromKeyword(const QString& word);
  static bool IsSectionKeyword(const QString& word);

  QString Value;
  QStringList Lines;
  quint8 Kind = 0;
  std::unique_ptr<TQvgGridSelection> Selection;
  QString ControlName;
  quint8 Section = 0;
  QString SectionName;
  QString WindowName;
  QString WindowItem;
  int Number = 0;
  quint8 Frame = 0;
  QStringList Messages;
  bool Accepted = false;

 protected:
  bool SetKindFromTable(const QString& name, const char* const* names, int last);
  void ReadSectionTail(QString& rest, bool withName);
  // A grid selection: optional section name and section keyword, then the
  // row and column lines that follow; answers what is left of the column line.
  QString ReadGridSelection(QString& rest, const QStringList& script, int& index);
};

class TQvgTestCmdModify : public TQvgTestCmd {
  RTL_CLASS(TQvgTestCmdModify)
 public:
  using TQvgTestCmd::TQvgTestCmd;
  QString CommandName() const override;
  bool SetCommandName(const QString& name) override;
  bool ReadScript(const QStringList& script, int& index) override;
  bool WriteScript(QStringList& script) override;
};

class TQvgTestCmdCheckState : public TQvgTestCmd {
  RTL_CLASS(TQvgTestCmdCheckState)
 public:
  TQvgTestCmdCheckState() : TQvgTestCmd(QString(), 0) {}
  using TQvgTestCmd::TQvgTestCmd;
  QString CommandName() const override;
  bool SetCommandName(const QString& name) override;
  bool Confirm() override;
  bool ReadScript(const QStringList& script, int& index) override;
  bool WriteScript(QStringList& script) override;
  void AddCheck(int number) { Checks |= 1u << number; }
  void AddFailedCheck(int number);
  bool HasCheck(int number) const { return Checks & (1u << number); }

  quint16 Checks = 0;
  quint16 FailedChecks = 0;
  bool Exists = true;
  bool ReadOnly = false;
  quint32 Colour = 0;
  int RowCount = 0;
  QStringList DropDown;
};

// The two dialogs that confirm grid and check commands; never set in this
// program, so such commands are not accepted.
extern std::function<bool(TQvgTestCmd&, bool withColumn)> TestGridSelectionForm;
extern std::function<bool(TQvgTestCmdCheckState&)> TestCriteriaForm;

class TQvgTestGenerator : public TObject {
  RTL_CLASS(TQvgTestGenerator)
 public:
  void AddCommand(TQvgTestCmd& command);
  // kind: 0 to 2 of TestDialogKinds; caption, style and view only for kind 2.
  void AddDialogButton(int kind, const QString& message, const QString& buttonName, const QString& caption = {},
                       const QString& style = {}, const QString& view = {});
  void AddMenuItem(const QString& caption);
  void InsertBlank(int index);
  void RemoveEnterField(const QString& controlName);

  QStringList Script;
  QStringList MenuPath;
  bool MenuPathComplete = false;
};
TQvgTestGenerator* QvgTestGenerator();
