// The read-only-aware controls: look and Tab order per state, refused user
// changes, the check box's enabled state, the mask edit's paste check and
// its validation question, the zoom button; and a picture of them all.
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include "CompTestSupport.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/MemoryDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Controls.h"
#include "src/comp/DBEdit.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/ReadOnlyLook.h"
#include "src/shared/global/QvgGlobals.h"

namespace {

class QvStdCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window.resize(400, 300);
    Layout = new QVBoxLayout(&Window);
  }
  template <class C>
  C* Add(C* control) {
    Layout->addWidget(control);
    return control;
  }
  void Activate() {
    Window.show();
    QApplication::setActiveWindow(&Window);
    QApplication::processEvents();
  }
  QWidget Window;
  QVBoxLayout* Layout;
};

// How each control is made read-only.
struct Kind {
  const char* name;
  std::function<QWidget*(QWidget*)> make;
  std::function<void(QWidget*, bool)> setReadOnly;
};

std::vector<Kind> Kinds() {
  return {
      {"edit", [](QWidget* p) { return new TQvEdit(p); },
       [](QWidget* w, bool r) { static_cast<TQvEdit*>(w)->SetReadOnly(r); }},
      {"memo", [](QWidget* p) { return new TQvMemo(p); },
       [](QWidget* w, bool r) { static_cast<TQvMemo*>(w)->SetReadOnly(r); }},
      {"rich edit", [](QWidget* p) { return new TQvRichEdit(p); },
       [](QWidget* w, bool r) { static_cast<TQvRichEdit*>(w)->SetReadOnly(r); }},
      {"combo box", [](QWidget* p) { return new TQvComboBox(p); },
       [](QWidget* w, bool r) { static_cast<TQvComboBox*>(w)->SetReadOnly(r); }},
      {"list box", [](QWidget* p) { return new TQvListBox(p); },
       [](QWidget* w, bool r) { static_cast<TQvListBox*>(w)->SetReadOnly(r); }},
  };
}

TEST_F(QvStdCtrlsTest, LookAndTabStopFollowTheState) {
  EXPECT_NE(ReadOnlyLookColor(true, true), ReadOnlyLookColor(true, false));
  struct State {
    const char* name;
    bool enabled;
    bool readOnly;
  } states[] = {{"editable", true, false}, {"read-only", true, true}, {"disabled", false, false},
                {"disabled read-only", false, true}, {"editable again", true, false}};
  for (const Kind& k : Kinds()) {
    QWidget* w = Add(k.make(&Window));
    for (const State& s : states) {
      SCOPED_TRACE(std::string(k.name) + ", " + s.name);
      k.setReadOnly(w, s.readOnly);
      w->setEnabled(s.enabled);
      const QPalette::ColorGroup group = s.enabled ? QPalette::Active : QPalette::Disabled;
      EXPECT_EQ(w->palette().color(group, QPalette::Base), ReadOnlyLookColor(s.enabled, s.readOnly));
      EXPECT_EQ(w->focusPolicy(), s.readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    }
  }
}

TEST_F(QvStdCtrlsTest, TabSkipsReadOnlyControls) {
  auto* first = Add(new TQvEdit(&Window));
  auto* readOnlyEdit = Add(new TQvEdit(&Window));
  auto* readOnlyCombo = Add(new TQvComboBox(&Window));
  auto* last = Add(new TQvMemo(&Window));
  readOnlyEdit->SetReadOnly(true);
  readOnlyCombo->SetReadOnly(true);
  Activate();
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), last);
}

TEST_F(QvStdCtrlsTest, ReadOnlyComboBoxRefusesTheUsersChange) {
  enum Action { Pick2, KeyDown, TypeZ, Backspace };
  struct Case {
    const char* name;
    bool readOnly;
    TComboBoxStyle style;
    int startIndex;
    Action action;
    int index;       // afterwards
    const char* text;
    int changes;     // OnChange
  } cases[] = {
      {"picked with the mouse", true, csDropDownList, 1, Pick2, 1, "two", 0},
      {"no item at entry", true, csDropDownList, -1, Pick2, -1, "", 0},
      {"arrow key", true, csDropDownList, 1, KeyDown, 1, "two", 0},
      {"letter typed", true, csDropDown, 1, TypeZ, 1, "two", 0},
      {"text deleted", true, csDropDown, 1, Backspace, 1, "two", 0},
      {"editable: picked", false, csDropDownList, 1, Pick2, 2, "three", 1},
      {"editable: letter typed", false, csDropDown, 1, TypeZ, 1, "twoz", 1},
  };
  auto* before = Add(new TQvEdit(&Window));
  Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* combo = Add(new TQvComboBox(&Window));
    combo->SetStyle(c.style);
    for (const char* s : {"one", "two", "three"}) combo->Items().Add(s);
    combo->SetItemIndex(c.startIndex);
    combo->SetReadOnly(c.readOnly);
    QApplication::processEvents();  // shown
    int changes = 0;
    QList<int> keys;
    combo->OnChange = [&](QObject*) { ++changes; };
    combo->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) { keys.append(key); };
    before->setFocus();
    combo->setFocus();  // entering remembers the value
    EXPECT_EQ(combo->PrevText(), c.startIndex < 0 ? "" : combo->itemText(c.startIndex));
    switch (c.action) {
      case Pick2:
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        break;
      case KeyDown:
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(keys, QList<int>{Qt::Key_Down}) << "arrow keys pass";
        break;
      case TypeZ:
        combo->lineEdit()->end(false);
        QTest::keyClick(combo, Qt::Key_Z);
        break;
      case Backspace:
        combo->lineEdit()->end(false);
        QTest::keyClick(combo, Qt::Key_Backspace);
        break;
    }
    EXPECT_EQ(combo->ItemIndex(), c.index);
    EXPECT_EQ(combo->Text(), c.text);
    EXPECT_EQ(changes, c.changes);
    delete combo;
  }
}

TEST_F(QvStdCtrlsTest, CheckBoxComesBackAsTheFormLastAskedWhenReadOnlyIsCleared) {
  struct Case {
    const char* name;
    bool formEnabled;        // before read-only
    int enabledWhileRO;      // -1: untouched, else SetEnabled(value) while read-only
    bool afterReadOnly;      // enabled once read-only is cleared
  } cases[] = {
      {"enabled by the form", true, -1, true},
      {"disabled by the form", false, -1, false},
      {"disabled while read-only", true, 0, false},
      {"enabled while read-only", false, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQvCheckBox box(&Window);
    box.SetEnabled(c.formEnabled);
    box.SetReadOnly(true);
    EXPECT_FALSE(box.Enabled());
    if (c.enabledWhileRO >= 0) box.SetEnabled(c.enabledWhileRO == 1);
    EXPECT_FALSE(box.Enabled());
    box.SetReadOnly(false);
    EXPECT_EQ(box.Enabled(), c.afterReadOnly);
  }
}

TEST_F(QvStdCtrlsTest, CheckBoxIgnoresTogglesWhileReadOnly) {
  TQvCheckBox box(&Window);
  box.SetReadOnly(true);
  box.setEnabled(true);  // even when something enables the widget behind its back
  box.click();
  EXPECT_FALSE(box.Checked());
  box.SetReadOnly(false);
  box.click();
  EXPECT_TRUE(box.Checked());
}

TEST_F(QvStdCtrlsTest, MaskEditPastesOnlyWhatTheCodePageHolds) {
  struct Case {
    const char* name;
    bool validation;
    QString clipboard;
    QString text;  // afterwards
    bool message;
  } cases[] = {
      {"plain text, validation on", true, "abc", "abc", false},
      {"outside the code page, validation on", true, QString::fromUtf16(u"a\u0100b"), "", true},
      {"outside the code page, validation off", false, QString::fromUtf16(u"a\u0100b"),
       QString::fromUtf16(u"a\u0100b"), false},
  };
  const bool saved = UnicodeInputValidation;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnicodeInputValidation = c.validation;
    QStringList asked;
    ScopedAnswerer answer([&](const DialogRequest& r) {
      asked.append(r.Text);
      return int(mrOk);
    });
    TQvvMaskEdit edit(&Window);
    QApplication::clipboard()->setText(c.clipboard);
    edit.Paste();
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.Modified(), !c.message);
    ASSERT_EQ(asked.size(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_TRUE(asked[0].contains("41286")) << asked[0].toStdString();
    }
  }
  UnicodeInputValidation = saved;
}

TEST_F(QvStdCtrlsTest, MaskValidationQuestion) {
  struct Case {
    const char* name;
    int answer;
    bool aborted;       // the silent abort reached the handler
    bool focusStays;
    const char* text;   // afterwards
  } cases[] = {
      {"Yes restores the last text", mrYes, false, false, "12-34"},
      {"No keeps the focus and the text", mrNo, true, true, "1_-__"},
  };
  auto* edit = Add(new TQvvMaskEdit(&Window));
  auto* other = Add(new TQvEdit(&Window));
  edit->SetEditMask("99-99;_");
  Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->setText("12-34");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_1);
    ASSERT_EQ(edit->EditText(), "1_-__");
    int questions = 0;
    ScopedAnswerer answer([&](const DialogRequest& r) {
      ++questions;
      EXPECT_TRUE(r.Buttons.Contains(mbYes) && r.Buttons.Contains(mbNo));
      return c.answer;
    });
    bool aborted = false;
    vcl::SetExceptionHandler([&](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const EAbort&) {
        aborted = true;
      } catch (...) {
        ADD_FAILURE() << "another exception";
      }
    });
    other->setFocus();
    QApplication::processEvents();
    vcl::SetExceptionHandler({});
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(aborted, c.aborted);
    EXPECT_EQ(QApplication::focusWidget(), c.focusStays ? static_cast<QWidget*>(edit) : other);
    EXPECT_EQ(edit->EditText(), c.text);
    EXPECT_EQ(edit->Modified(), c.aborted);
    edit->setText("12-34");  // fits: leaving asks nothing
    other->setFocus();
    QApplication::processEvents();
  }
}

TEST_F(QvStdCtrlsTest, ZoomButtonKeepsItsButtonUsableWhenReadOnly) {
  auto* zoom = Add(new tZoomButton(&Window));
  zoom->SetName("Owner");
  zoom->SetTag(7);
  EXPECT_EQ(zoom->Button()->Name(), "btnZOwner");
  EXPECT_EQ(zoom->Combo()->Name(), "cmbZOwner");
  EXPECT_EQ(zoom->Button()->Tag(), 7);
  EXPECT_EQ(zoom->Combo()->Tag(), 7);
  zoom->SetItems({"a", "b"});
  QList<QObject*> senders;
  zoom->OnButtonClick = [&](QObject* s) { senders.append(s); };
  zoom->OnChange = [&](QObject* s) { senders.append(s); };
  zoom->Button()->Click();
  zoom->Combo()->setCurrentIndex(1);
  emit zoom->Combo()->activated(1);
  EXPECT_EQ(senders, (QList<QObject*>{zoom, zoom}));

  zoom->SetReadOnly(true);
  EXPECT_TRUE(zoom->ReadOnly());
  EXPECT_TRUE(zoom->Button()->isEnabled());
  EXPECT_TRUE(zoom->Combo()->isEnabled());
  zoom->SetEnabled(false);
  EXPECT_FALSE(zoom->Button()->isEnabled());
  EXPECT_FALSE(zoom->Combo()->isEnabled());
  EXPECT_FALSE(zoom->Enabled());
  zoom->SetEnabled(true);
  EXPECT_TRUE(zoom->Button()->isEnabled());
  Activate();
  EXPECT_EQ(zoom->height(), zoom->Combo()->height());
  EXPECT_EQ(zoom->Button()->width(), 23);
}

// Editable and read-only controls side by side, and a disabled row.
TEST_F(QvStdCtrlsTest, Screenshot) {
  QWidget window;
  auto* grid = new QGridLayout(&window);
  const char* columns[] = {"Editable", "Read-only", "Disabled"};
  for (int col = 0; col < 3; ++col) {
    grid->addWidget(new QLabel(columns[col], &window), 0, col + 1);
    const bool readOnly = col == 1;
    const bool enabled = col != 2;
    auto* edit = new TQvEdit(&window);
    edit->SetText("Edit text");
    edit->SetReadOnly(readOnly);
    auto* memo = new TQvMemo(&window);
    memo->SetText("Memo line one\nline two");
    memo->SetReadOnly(readOnly);
    memo->setFixedHeight(50);
    auto* rich = new TQvRichEdit(&window);
    rich->setHtml("<b>Rich</b> <i>text</i>");
    rich->SetReadOnly(readOnly);
    rich->setFixedHeight(50);
    auto* combo = new TQvComboBox(&window);
    combo->Items().Add("Combo item");
    combo->SetItemIndex(0);
    combo->SetReadOnly(readOnly);
    auto* list = new TQvListBox(&window);
    list->Add("List item 1");
    list->Add("List item 2");
    list->SetReadOnly(readOnly);
    list->setFixedHeight(50);
    auto* check = new TQvCheckBox(&window);
    check->SetCaption("Check box");
    check->SetChecked(true);
    check->SetReadOnly(readOnly);
    auto* zoom = new tZoomButton(&window);
    zoom->SetGlyph(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    zoom->SetItems({"Zoom value"});
    zoom->SetItemIndex(0);
    zoom->SetReadOnly(readOnly);
    auto* mask = new TQvvMaskEdit(&window);
    mask->SetEditMask("99-99;_");
    mask->SetText("12-34");
    mask->setReadOnly(readOnly);
    QWidget* row[] = {edit, memo, rich, combo, list, check, zoom, mask};
    const char* names[] = {"TQvEdit", "TQvMemo", "TQvRichEdit", "TQvComboBox", "TQvListBox", "TQvCheckBox",
                           "tZoomButton", "TQvvMaskEdit"};
    for (int r = 0; r < 8; ++r) {
      if (col == 0) grid->addWidget(new QLabel(names[r], &window), r + 1, 0);
      if (!enabled) {
        if (auto* c = dynamic_cast<TControl*>(row[r])) c->SetEnabled(false);
      }
      grid->addWidget(row[r], r + 1, col + 1);
    }
  }
  window.resize(620, 420);
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(window.grab().save(ScreenshotPath("qv-std-controls.png")));
}

// Text typed over the selected value of a data-aware edit replaces it, and is posted to its record when the
// record is left, also when the focus never left the edit; the record moved to shows its own value.
TEST(DBEditTest, TextTypedOverTheSelectionIsPostedWhenTheRecordIsLeft) {
  TMemoryDataSet ds;
  ds.FieldDefs() = {{QStringLiteral("ID"), TFieldType::Integer}, {QStringLiteral("NAME"), TFieldType::String}};
  ds.Open();
  for (int i = 1; i <= 2; ++i) ds.AppendRecord({i, QStringLiteral("N%1").arg(i)});
  ds.First();
  TDataSource source(&ds);
  QWidget form;
  auto* edit = new TDBEdit(&form);
  edit->setParent(&form);
  edit->SetDataSource(&source);
  edit->SetDataField(QStringLiteral("NAME"));
  form.show();
  edit->setFocus();
  QApplication::processEvents();
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("typed"));
  ds.Next();
  EXPECT_EQ(edit->Text(), QStringLiteral("N2"));
  ds.First();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("typed"));
  EXPECT_EQ(edit->Text(), QStringLiteral("typed"));
}

}  // namespace
