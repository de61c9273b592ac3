#pragma once
// "User Prompt Data Entry": one label and edit per user prompt of a
// prompt-definition text, in a scroll box above OK and Cancel. OK checks every
// answer against its prompt's data type, decimal places and mandatory flag
// and brings it into its canonical form; the first refused answer is named in
// a message and keeps the dialog open with the edit focused.
#include <QString>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class QScrollArea;
struct TPromptRecord;

// How the dialog ended, or why it is not shown.
enum TPromptResultState { prsOpen = 0, prsAccepted = 1, prsCancelled = 2, prsInvalidDefinition = 3 };

// Prompt data types (the codes of the prompt data-type list).
enum TPromptDataType { pdtNone = 0, pdtInteger = 1, pdtDouble = 2, pdtString = 3, pdtDateTime = 4, pdtBinary = 5,
                       pdtPassword = 6 };

class TQvafrmResolvePrompt : public TForm {
 public:
  explicit TQvafrmResolvePrompt(QObject* owner = nullptr);

  // Sizes both buttons for the wider caption and centres them, widening the
  // form when they do not fit; run again after changing a caption.
  void ArrangeButtons();
  // Adds one row per record of definition. An invalid definition leaves the
  // result state 3 and the prompt count 0 (rows of earlier records stay);
  // a DateTime default not written "yyyy/mm/dd hh:nn:ss" raises EConvertError.
  // With centre the form goes to the centre of the main form.
  void DefinePrompts(const QString& definition, bool centre);

  void btnOKClick(QObject* Sender);
  void btnCancelClick(QObject* Sender);
  void EditCtlOnChange(QObject* Sender);
  void FormResize();

  // The answers: valid in result state 1, for indexes below the count.
  int ResultState() const { return FResultState; }
  int PromptCount() const { return FPromptCount; }
  int PromptKey(int index) const { return FPrompts.at(static_cast<size_t>(index)).Key; }
  QString PromptValue(int index) const { return FPrompts.at(static_cast<size_t>(index)).Value; }
  // The edit of prompt index (rows of an invalid definition included).
  TEdit* PromptEdit(int index) const { return FPrompts.at(static_cast<size_t>(index)).Edit; }

  TPanel* pnlBtn;
  TButton* btnOK;
  TButton* btnCancel;
  QScrollArea* sbxPrompt;

  // The form in which a DateTime default and answer are kept.
  static const QString PromptDateTimeFormat;  // "yyyy/MM/dd HH:mm:ss"
  // The character that hides a Password answer (catalogue text 40823; "*" without one).
  static QChar PasswordCharacter();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct TPrompt {
    int Key = 0;
    QString EntryText;
    QString Value;
    int DataType = pdtNone;
    bool Mandatory = false;
    int DecimalPlaces = 0;
    TEdit* Edit = nullptr;
  };

  // The scroll box above the button panel, rows as wide as the scroll box.
  void LayOutPanels();
  // The rows' area: the scroll box's width (less a scroll bar) and the rows' height.
  void FitRows();
  void AddPrompt(const TPromptRecord& record);
  // Checks the answer of one edit, storing its canonical form; a refusal
  // shows its message and focuses the edit.
  bool CheckEdit(TEdit* edit);
  bool Refuse(TEdit* edit, int msgNo, const QList<int>& paramIds, const QStringList& paramValues);

  QWidget* FRows;  // the scroll box's content
  std::vector<TPrompt> FPrompts;
  int FPromptCount = 0;
  int FResultState = prsOpen;
  int FRowTop = 15;
};
