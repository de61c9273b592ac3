// The prompt data-entry dialog: definitions read through DefinePrompts, the
// answers checked by OK, shown modally through the dialog seam.
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <functional>
#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/appforms/QvaPromptDefinition.h"
#include "src/shared/appforms/QvaResolvePrompt.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"
#include "support/Screenshots.h"

namespace {

class PromptDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    ResetMessageLibraries();
    FHandler = std::make_unique<TQvaMsgHandler>();
    // Dates as a British user writes them: day, month, four-digit year.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::c());
    FHandler.reset();
    ResetGlobals();
  }

  // Shows the dialog for definition; act runs while it is open and answers
  // with the form's modal result.
  int Show(TQvafrmResolvePrompt& form, const std::function<void(TQvafrmResolvePrompt&)>& act) {
    Answers.OnDialog = [&](const DialogRequest& req) {
      if (req.Dialog != &form) return;
      act(form);
      Answers.Answers.push_front(form.ModalResult() == mrNone ? mrCancel : form.ModalResult());
    };
    return form.ShowModal();
  }

  // The messages shown, in order, and their numbers.
  QStringList Messages() const {
    QStringList texts;
    for (const QString& text : Answers.Texts())
      if (text.contains(QLatin1String("RJ-"))) texts << text;
    return texts;
  }
  std::vector<int> Shown() const {
    std::vector<int> numbers;
    for (const QString& text : Messages()) numbers.push_back(text.mid(text.indexOf(QLatin1String("RJ-")) + 3, 5).toInt());
    return numbers;
  }

  std::unique_ptr<TQvaMsgHandler> FHandler;
  RecordingAnswerer Answers;
};

struct DefinitionCase {
  const char* Definition;
  bool Valid;
  int Rows;  // rows shown (earlier rows of an invalid definition stay)
  int Key, Width, DataType;
  const char* EntryText;
  const char* DefaultValue;  // as the first edit shows it
};

}  // namespace

TEST_F(PromptDlg, DefinitionsReadFieldByFieldAndAnInvalidOneLeavesStateThreeAndNoCount) {
  const DefinitionCase cases[] = {
      {"1,Age,3,,1,1,0,0;", true, 1, 1, 3, 1, "Age", ""},
      {"1,a\\,b,5,x,3,0,0,0;", true, 1, 1, 5, 3, "a,b", "x"},
      {"1,a,b,5,x,3,0,0,0;", false, 0, 0, 0, 0, "", ""},  // the third field reads "b"
      {"5,Code;", true, 1, 5, 0, 0, "Code", ""},
      {"1,x,5,y,3,0,0,0; ", false, 1, 1, 5, 3, "x", "y"},  // a blank after the last ";"
      {"1,x,5,y,3,0,0,0, ;", false, 0, 0, 0, 0, "", ""},
      {"1,x,5,y,3,0,0,0,;", true, 1, 1, 5, 3, "x", "y"},
      {"1,x,5,y,3,0,0,0", false, 0, 0, 0, 0, "", ""},  // the end before ";"
      {"", true, 0, 0, 0, 0, "", ""},
      // Blanks before a field are skipped, an escaped one kept, blanks at a text's end kept.
      {" 7 ,\t\\ lead\\;semi\\\\ , 4 ,\\d,3,0,0,0;", true, 1, 7, 4, 3, " lead;semi\\ ", "d"},
      {"1 2,x;", false, 0, 0, 0, 0, "", ""},          // another character after an integer
      {"99999999999,x;", false, 0, 0, 0, 0, "", ""},  // a token the conversion refuses
      {"1,x;\r\n2,y;", true, 2, 1, 0, 0, "x", ""},
      {"1,a;2,b;3,c", false, 2, 1, 0, 0, "a", ""},  // two good records, then a bad one
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.Definition);
    TQvafrmResolvePrompt form;
    form.DefinePrompts(QString::fromUtf8(c.Definition), false);
    EXPECT_EQ(form.ResultState(), c.Valid ? prsOpen : prsInvalidDefinition);
    EXPECT_EQ(form.PromptCount(), c.Valid ? c.Rows : 0);
    EXPECT_EQ(form.sbxPrompt->widget()->findChildren<TEdit*>().size(), c.Rows);
    if (c.Rows == 0) continue;
    TEdit* edit = form.PromptEdit(0);
    EXPECT_EQ(form.PromptKey(0), c.Key);
    EXPECT_EQ(edit->MaxLength(), c.Width > 0 ? c.Width : 32767);
    EXPECT_EQ(edit->Text(), QString::fromUtf8(c.DefaultValue));
    EXPECT_EQ(form.findChild<QLabel*>("lblPrompt0")->text(), QString::fromUtf8(c.EntryText));
  }
  // Nothing is said by the dialog itself about a bad definition.
  EXPECT_TRUE(Answers.Shown.empty());
}

TEST_F(PromptDlg, WrittenRecordsReadBackWhateverTheirTexts) {
  const TPromptRecord written{12, QStringLiteral(" a,b;c\\d %1 "), 8, QStringLiteral("x\\"), 3, 1, 2, 77};
  const QString definition = PromptDefinitionRecord(written) + PromptDefinitionRecord({13, "Plain", 0, "", 1, 0, 0, 0});
  TPromptDefinitionReader reader(definition);
  TPromptRecord first, second;
  ASSERT_TRUE(reader.ReadRecord(first));
  ASSERT_TRUE(reader.ReadRecord(second));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(first.Key, 12);
  EXPECT_EQ(first.EntryText, written.EntryText);
  EXPECT_EQ(first.DefaultValue, written.DefaultValue);
  EXPECT_EQ((std::vector<int>{first.Width, first.DataType, first.Mandatory, first.DecimalPlaces, first.HelpContext}),
            (std::vector<int>{8, 3, 1, 2, 77}));
  EXPECT_EQ(second.EntryText, "Plain");
  EXPECT_EQ(PromptDefinitionRecord({1, "Age", 3, "", 1, 1, 0, 0}), "1,Age,3,,1,1,0,0;");
}

struct AnswerCase {
  const char* Definition;
  const char* Typed;
  int Message;         // the refusal, or 0
  const char* Stored;  // the value after an accepted OK
};

TEST_F(PromptDlg, EachDataTypeChecksItsAnswerAndStoresItsCanonicalForm) {
  const AnswerCase cases[] = {
      {"1,Age,3,,1,1,0,0;", "", 40722, nullptr},
      {"1,Age,3,,1,1,0,0;", "007", 0, "7"},
      {"1,Age,3,,1,1,0,0;", "1.5", 40723, nullptr},
      {"1,Age,3,,1,0,0,0;", "", 0, ""},  // optional: empty passes whatever the type
      {"1,Amount,10,,2,0,2,0;", "1.234", 40725, nullptr},
      {"1,Amount,10,,2,0,2,0;", "-1.5", 40725, nullptr},  // the sign is not a digit
      {"1,Amount,10,,2,0,2,0;", "1.50", 0, "1.5"},
      {"1,Amount,10,,2,0,2,0;", "lots", 40724, nullptr},
      {"1,Amount,10,,2,0,2,0;", "1.7e-5", 0, "1.7e-05"},  // the mantissa's places
      {"1,Amount,10,,2,0,9,0;", "1.7E-5", 0, "1.7e-05"},
      {"1,Amount,10,,2,0,2,0;", "1.234e-5", 40725, nullptr},
      {"1,Amount,10,,2,0,0,0;", "nan", 40724, nullptr},
      {"1,Amount,10,,2,0,0,0;", "-inf", 40724, nullptr},
      {"1,Amount,10,,2,0,0,0;", "Infinity", 40724, nullptr},
      {"1,Amount,10,,2,0,0,0;", "-1.5", 0, "-1.5"},
      {"1,Data,20,,5,0,0,0;", "0a ff", 0, "0a ff"},
      {"1,Data,20,,5,0,0,0;", "  0a ff", 0, "  0a ff"},  // kept as typed
      {"1,Data,20,,5,0,0,0;", "abc", 40727, nullptr},
      {"1,Data,20,,5,0,0,0;", "0g", 40727, nullptr},
      {"1,When,10,,4,0,0,0;", "04/03/2026 05:06:07", 0, "2026/03/04 05:06:07"},
      {"1,When,10,,4,0,0,0;", "04/03/2026", 0, "2026/03/04 00:00:00"},
      {"1,When,10,,4,0,0,0;", "31/02/2026 00:00:00", 40726, nullptr},
      {"1,Name,0,,3,1,0,0;", " as typed ", 0, " as typed "},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(std::string(c.Definition) + " " + c.Typed);
    Answers.Shown.clear();
    TQvafrmResolvePrompt form;
    form.DefinePrompts(QString::fromUtf8(c.Definition), false);
    bool refusedStillOpen = false;
    const int result = Show(form, [&](TQvafrmResolvePrompt& f) {
      f.PromptEdit(0)->SetText(QString::fromUtf8(c.Typed));
      f.btnOK->Click();
      if (f.ModalResult() == mrNone) {
        refusedStillOpen = true;
        f.btnCancel->Click();
      }
    });
    if (c.Message) {
      EXPECT_TRUE(refusedStillOpen);
      EXPECT_EQ(Shown(), std::vector<int>{c.Message});
      // The message names the prompt.
      EXPECT_TRUE(Messages().at(0).contains(form.findChild<QLabel*>("lblPrompt0")->text()));
      EXPECT_EQ(result, mrCancel);
      EXPECT_EQ(form.ResultState(), prsCancelled);
      EXPECT_EQ(form.PromptCount(), 0);
    } else {
      EXPECT_TRUE(Shown().empty());
      EXPECT_EQ(result, mrOk);
      EXPECT_EQ(form.ResultState(), prsAccepted);
      ASSERT_EQ(form.PromptCount(), 1);
      EXPECT_EQ(form.PromptKey(0), 1);
      EXPECT_EQ(form.PromptValue(0), QString::fromUtf8(c.Stored));
    }
  }
}

TEST_F(PromptDlg, OkStopsAtTheFirstRefusalAndAcceptsOnceItIsMended) {
  TQvafrmResolvePrompt form;
  form.DefinePrompts("1,Age,3,,1,1,0,0;2,Amount,8,,2,1,2,0;3,Data,8,,5,1,0,0;", false);
  const int result = Show(form, [&](TQvafrmResolvePrompt& f) {
    f.PromptEdit(0)->SetText("x");
    f.PromptEdit(1)->SetText("1.234");
    f.btnOK->Click();  // only the first refusal is said
    EXPECT_EQ(f.ModalResult(), mrNone);
    EXPECT_EQ(f.focusWidget(), f.PromptEdit(0));
    f.PromptEdit(0)->SetText("42");
    f.btnOK->Click();
    EXPECT_EQ(f.focusWidget(), f.PromptEdit(1));
    // The refused text stays in the edit and as the prompt's value.
    EXPECT_EQ(f.PromptEdit(1)->Text(), "1.234");
    EXPECT_EQ(f.PromptValue(1), "1.234");
    f.PromptEdit(1)->SetText("2.5");
    f.PromptEdit(2)->SetText("ff00");
    f.btnOK->Click();
  });
  EXPECT_EQ(Shown(), (std::vector<int>{40723, 40725}));
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(form.ResultState(), prsAccepted);
  ASSERT_EQ(form.PromptCount(), 3);
  EXPECT_EQ((QStringList{form.PromptValue(0), form.PromptValue(1), form.PromptValue(2)}),
            (QStringList{"42", "2.5", "ff00"}));
  EXPECT_EQ((std::vector<int>{form.PromptKey(0), form.PromptKey(1), form.PromptKey(2)}), (std::vector<int>{1, 2, 3}));
  // 40725 names the decimal places too.
  EXPECT_TRUE(Messages().at(1).contains("Amount allows at most 2 decimal places"));
}

TEST_F(PromptDlg, AStateOnceSetIsNeverOverwritten) {
  TQvafrmResolvePrompt invalid;
  invalid.DefinePrompts("1,a;2", false);
  invalid.btnOK->Click();
  invalid.btnCancel->Click();
  EXPECT_EQ(invalid.ResultState(), prsInvalidDefinition);
  EXPECT_EQ(invalid.PromptCount(), 0);

  TQvafrmResolvePrompt accepted;
  accepted.DefinePrompts("1,Name,0,Ann,3,0,0,0;", false);
  accepted.btnOK->Click();
  accepted.btnCancel->Click();
  EXPECT_EQ(accepted.ResultState(), prsAccepted);
  EXPECT_EQ(accepted.PromptCount(), 1);
  EXPECT_EQ(accepted.PromptValue(0), "Ann");
}

TEST_F(PromptDlg, DateTimeDefaultsShowInTheUsersFormatAndReadBackUnchanged) {
  TQvafrmResolvePrompt form;
  form.DefinePrompts("1,When,10,2026/03/04 05:06:07,4,0,0,0;", false);
  TEdit* edit = form.PromptEdit(0);
  EXPECT_EQ(edit->Text(), "04/03/2026 05:06:07");
  EXPECT_EQ(edit->MaxLength(), 19);  // room for the whole date and time, whatever the width
  Show(form, [](TQvafrmResolvePrompt& f) { f.btnOK->Click(); });
  EXPECT_EQ(form.ResultState(), prsAccepted);
  EXPECT_EQ(form.PromptValue(0), "2026/03/04 05:06:07");

  // A default that is no date stops the definition with the conversion error.
  TQvafrmResolvePrompt bad;
  EXPECT_THROW(bad.DefinePrompts("1,When,0,04/03/2026,4,0,0,0;", false), EConvertError);
}

TEST_F(PromptDlg, RowsButtonsAndThePasswordCharacter) {
  TQvafrmResolvePrompt form;
  form.DefinePrompts("1,Name,20,Ann,3,1,0,11;2,Secret,8,pw,6,0,0,12;", false);
  ASSERT_EQ(form.PromptCount(), 2);
  TEdit* first = form.PromptEdit(0);
  TEdit* second = form.PromptEdit(1);
  auto* label0 = form.findChild<QLabel*>("lblPrompt0");
  auto* label1 = form.findChild<QLabel*>("lblPrompt1");
  // Label, then its edit 3 below; the next row 20 below the edit.
  EXPECT_EQ(label0->geometry().topLeft(), QPoint(15, 15));
  EXPECT_EQ(first->y(), 15 + label0->height() + 3);
  EXPECT_EQ(label1->y(), first->y() + first->height() + 20);
  EXPECT_EQ(first->width(), form.sbxPrompt->width() - 30);
  EXPECT_EQ((std::vector<int>{first->Tag(), second->Tag()}), (std::vector<int>{0, 1}));
  EXPECT_EQ((std::vector<int>{first->HelpContext, second->HelpContext}), (std::vector<int>{11, 12}));
  EXPECT_EQ(first->nextInFocusChain(), second);
  EXPECT_EQ(second->nextInFocusChain(), form.btnOK);
  EXPECT_EQ(form.height(), second->y() + second->height() + form.pnlBtn->height() + label1->height() + 40);
  // The password hides its answer with the catalogue's character.
  EXPECT_EQ(second->echoMode(), QLineEdit::Password);
  EXPECT_EQ(second->displayText(), QString(2, LoadResourceString(40823, false, true).at(0)));
  EXPECT_EQ(first->echoMode(), QLineEdit::Normal);

  // Buttons: as wide as the wider caption + 24, 10 either side of the middle,
  // upright in the middle of their panel.
  form.btnCancel->SetCaption("Cancel the whole data entry now");
  form.ArrangeButtons();
  const int w = QFontMetrics(form.font()).horizontalAdvance(form.btnCancel->Caption());
  EXPECT_EQ(form.btnOK->width(), w + 24);
  EXPECT_EQ(form.btnCancel->width(), w + 24);
  EXPECT_EQ(form.width(), 2 * w + 96);  // widened to hold both
  form.resize(form.width() + 101, form.height());
  form.FormResize();
  const int half = form.pnlBtn->width() / 2;
  EXPECT_EQ(form.btnOK->geometry().right() + 1, half - 10);
  EXPECT_EQ(form.btnCancel->x(), half + 10);
  EXPECT_EQ(form.btnOK->y(), (form.pnlBtn->height() - form.btnOK->height()) / 2);
}

TEST_F(PromptDlg, ScreenshotOfThreePrompts) {
  TQvafrmResolvePrompt form;
  form.DefinePrompts("1,Customer name,40,Ann Example,3,1,0,0;2,Age,3,42,1,1,0,0;3,PIN,8,1234,6,0,0,0;", false);
  QImage shot;
  Show(form, [&](TQvafrmResolvePrompt& f) {
    f.show();
    shot = f.grab().toImage();
    f.btnOK->Click();
  });
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(ScreenshotPath("prompt-data-entry.png")));
  EXPECT_EQ(form.windowTitle(), "User Prompt Data Entry");
  EXPECT_EQ(form.ResultState(), prsAccepted);
}
