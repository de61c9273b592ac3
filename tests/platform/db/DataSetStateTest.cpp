// States of a dataset: which operations each state allows, what Post and
// Cancel keep, and that a refused Post loses nothing.
#include <gtest/gtest.h>

#include "tests/platform/db/DbTestSupport.h"

namespace {

enum class Start { Closed, Browse, Edit, Insert, ReadOnly, Empty };
enum class Op { Edit, Insert, Append, Post, Cancel, Delete };

struct Transition {
  Start start;
  Op op;
  TDataSetState after;
  int recordsAfter;    // -1: closed
  const char* error;   // part of the message, or null when allowed
};

std::unique_ptr<TMemoryDataSet> Prepare(Start start) {
  auto ds = MakeItems(start == Start::Empty ? 0 : 3);
  ds->MoveBy(1);  // on ID 2
  switch (start) {
    case Start::Closed: ds->Close(); break;
    case Start::Edit: ds->Edit(); break;
    case Start::Insert: ds->Insert(); break;
    case Start::ReadOnly: ds->ReadOnly = true; break;
    default: break;
  }
  return ds;
}

void Apply(TDataSet& ds, Op op) {
  switch (op) {
    case Op::Edit: ds.Edit(); break;
    case Op::Insert: ds.Insert(); break;
    case Op::Append: ds.Append(); break;
    case Op::Post: ds.Post(); break;
    case Op::Cancel: ds.Cancel(); break;
    case Op::Delete: ds.Delete(); break;
  }
}

class StateTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(StateTransitions, AllowedOrRefused) {
  const Transition& t = GetParam();
  auto ds = Prepare(t.start);
  const TDataSetState before = ds->State();
  if (t.error) {
    try {
      Apply(*ds, t.op);
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(t.error))) << e.Message().toStdString();
    }
    EXPECT_EQ(ds->State(), before) << "a refused operation leaves the state";
  } else {
    Apply(*ds, t.op);
  }
  EXPECT_EQ(ds->State(), t.after);
  EXPECT_EQ(ds->RecordCount(), t.recordsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StateTransitions,
    ::testing::Values(
        Transition{Start::Closed, Op::Edit, dsInactive, -1, "closed dataset"},
        Transition{Start::Closed, Op::Insert, dsInactive, -1, "closed dataset"},
        Transition{Start::Closed, Op::Post, dsInactive, -1, "closed dataset"},
        Transition{Start::Closed, Op::Cancel, dsInactive, -1, nullptr},
        Transition{Start::Closed, Op::Delete, dsInactive, -1, "closed dataset"},
        Transition{Start::Browse, Op::Edit, dsEdit, 3, nullptr},
        Transition{Start::Browse, Op::Insert, dsInsert, 3, nullptr},
        Transition{Start::Browse, Op::Append, dsInsert, 3, nullptr},
        Transition{Start::Browse, Op::Post, dsBrowse, 3, "not in edit or insert mode"},
        Transition{Start::Browse, Op::Cancel, dsBrowse, 3, nullptr},
        Transition{Start::Browse, Op::Delete, dsBrowse, 2, nullptr},
        Transition{Start::Edit, Op::Edit, dsEdit, 3, nullptr},
        Transition{Start::Edit, Op::Insert, dsInsert, 3, nullptr},
        Transition{Start::Edit, Op::Post, dsBrowse, 3, nullptr},
        Transition{Start::Edit, Op::Cancel, dsBrowse, 3, nullptr},
        Transition{Start::Edit, Op::Delete, dsBrowse, 2, nullptr},
        Transition{Start::Insert, Op::Edit, dsInsert, 3, nullptr},
        Transition{Start::Insert, Op::Append, dsInsert, 3, nullptr},  // an untouched new record is dropped
        Transition{Start::Insert, Op::Post, dsBrowse, 4, nullptr},
        Transition{Start::Insert, Op::Cancel, dsBrowse, 3, nullptr},
        Transition{Start::Insert, Op::Delete, dsBrowse, 3, nullptr},  // deleting a new record cancels it
        Transition{Start::ReadOnly, Op::Edit, dsBrowse, 3, "read-only"},
        Transition{Start::ReadOnly, Op::Insert, dsBrowse, 3, "read-only"},
        Transition{Start::ReadOnly, Op::Delete, dsBrowse, 3, "read-only"},
        Transition{Start::Empty, Op::Edit, dsInsert, 0, nullptr},  // editing nothing starts a new record
        Transition{Start::Empty, Op::Delete, dsBrowse, 0, "empty dataset"}));

// Where Post and Cancel leave values and the cursor, from edit and from insert.
TEST(PostAndCancel, EditKeepsOrRestoresTheValue) {
  auto ds = MakeItems(3);
  ds->MoveBy(1);
  TField* name = ds->FieldByName("NAME");
  ds->Edit();
  name->SetAsString("changed");
  ds->Cancel();
  EXPECT_EQ(name->AsString(), "N2");
  ds->Edit();
  name->SetAsString("changed");
  ds->Post();
  EXPECT_EQ(name->AsString(), "changed");
  ds->First();
  ds->Next();
  EXPECT_EQ(name->AsString(), "changed") << "posted to the record itself";
  EXPECT_EQ(CurrentId(*ds), 2);
}

TEST(PostAndCancel, InsertGoesBeforeTheCurrentRecordAppendAtTheEnd) {
  auto ds = MakeItems(3);
  ds->MoveBy(1);
  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(10);
  ds->Post();
  EXPECT_EQ(CurrentId(*ds), 10) << "the new record is the current one";
  EXPECT_EQ(ds->RecNo(), 2);
  ds->Append();
  ds->FieldByName("ID")->SetAsInteger(11);
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 5);
  QList<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids << CurrentId(*ds);
  EXPECT_EQ(ids, (QList<int>{1, 10, 2, 3, 11}));

  ds->MoveBy(-1);  // on 3
  ds->Insert();
  ds->Cancel();
  EXPECT_EQ(CurrentId(*ds), 3) << "cancelling an insert returns to the record it was before";
  EXPECT_EQ(ds->RecordCount(), 5);
}

TEST(PostAndCancel, InsertIntoAnEmptyDataSet) {
  auto ds = MakeItems(0);
  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(7);
  ds->Post();
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(CurrentId(*ds), 7);
  EXPECT_FALSE(ds->Bof() && ds->Eof());
}

// A Post that is refused keeps the edit state and every value typed so far;
// fixing the cause and posting again stores them.
TEST(FailedPost, KeepsStateAndValues) {
  struct Case {
    const char* what;
    std::function<void(TMemoryDataSet&)> arrange;
    std::function<void(TMemoryDataSet&)> fix;
  };
  const Case cases[] = {
      {"required field empty",
       [](TMemoryDataSet& ds) {
         ds.FieldByName("PRICE")->Required = true;
         ds.FieldByName("PRICE")->Clear();
       },
       [](TMemoryDataSet& ds) { ds.FieldByName("PRICE")->SetAsFloat(1.5); }},
      {"BeforePost refuses",
       [](TMemoryDataSet& ds) {
         ds.BeforePost = [](TDataSet* d) {
           if (d->FieldByName("PRICE")->AsFloat() < 0) throw EDatabaseError("negative price");
         };
         ds.FieldByName("PRICE")->SetAsFloat(-1);
       },
       [](TMemoryDataSet& ds) { ds.FieldByName("PRICE")->SetAsFloat(1.5); }},
  };
  for (TDataSetState state : {dsEdit, dsInsert}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (state == dsEdit ? " (edit)" : " (insert)"));
      auto ds = MakeItems(2);
      if (state == dsEdit) ds->Edit();
      else ds->Insert();
      ds->FieldByName("NAME")->SetAsString("typed");
      c.arrange(*ds);
      EXPECT_THROW(ds->Post(), EDatabaseError);
      EXPECT_EQ(ds->State(), state);
      EXPECT_TRUE(ds->Modified());
      EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "typed");
      c.fix(*ds);
      ds->Post();
      EXPECT_EQ(ds->State(), dsBrowse);
      EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "typed");
      EXPECT_EQ(ds->FieldByName("PRICE")->AsFloat(), 1.5);
      EXPECT_EQ(ds->RecordCount(), state == dsEdit ? 2 : 3);
    }
  }
}

// Values that do not fit a field are refused with the value as it was.
TEST(FieldValues, RefusedValuesLeaveTheOldOne) {
  auto ds = MakeItems(1);
  TField* id = ds->FieldByName("ID");
  TField* price = ds->FieldByName("PRICE");
  EXPECT_THROW(id->SetAsInteger(5), EDatabaseError) << "browse state";
  ds->Edit();
  EXPECT_THROW(id->SetAsString("12x"), EConvertError);
  EXPECT_THROW(id->SetAsString("99999999999"), EConvertError);
  EXPECT_THROW(price->SetAsString("cheap"), EConvertError);
  EXPECT_THROW(id->SetAsFloat(1e12), EConvertError);
  EXPECT_EQ(id->AsInteger(), 1);
  id->OnValidate = [](TField* f) {
    if (f->AsInteger() > 100) throw EDatabaseError("too big");
  };
  EXPECT_THROW(id->SetAsInteger(101), EDatabaseError);
  EXPECT_EQ(id->AsInteger(), 1);
  id->SetReadOnly(true);
  EXPECT_THROW(id->SetAsInteger(2), EDatabaseError);
  EXPECT_FALSE(ds->Modified());
}

TEST(FieldValues, NullTextAndConversions) {
  auto ds = MakeItems(1);
  TField* id = ds->FieldByName("id");  // names match in any case
  TField* name = ds->FieldByName("NAME");
  TField* price = ds->FieldByName("PRICE");
  EXPECT_THROW(ds->FieldByName("MISSING"), EDatabaseError);
  EXPECT_EQ(ds->FindField("MISSING"), nullptr);
  ds->Edit();
  id->SetAsString("");
  EXPECT_TRUE(id->IsNull()) << "an empty text clears, it does not write 0";
  EXPECT_EQ(id->AsString(), "");
  price->SetAsString(" 2.25 ");
  EXPECT_EQ(price->AsFloat(), 2.25);
  EXPECT_EQ(price->AsInteger(), 2);
  name->SetAsInteger(42);
  EXPECT_EQ(name->AsInteger(), 42);
  name->SetAsString("abc");
  EXPECT_THROW(name->AsInteger(), EConvertError);
  price->Clear();
  EXPECT_TRUE(price->IsNull());
  ds->Post();
  EXPECT_TRUE(price->IsNull());
  EXPECT_TRUE(id->IsNull());
}

// The before and after events of each operation, in order.
TEST(DataSetEvents, BeforeAndAfterEachOperation) {
  auto ds = MakeItems(3);
  QStringList log;
  auto note = [&log](const char* name) { return [&log, name](TDataSet*) { log << name; }; };
  ds->BeforeEdit = note("BeforeEdit");
  ds->AfterEdit = note("AfterEdit");
  ds->BeforeInsert = note("BeforeInsert");
  ds->AfterInsert = note("AfterInsert");
  ds->OnNewRecord = note("OnNewRecord");
  ds->BeforePost = note("BeforePost");
  ds->AfterPost = note("AfterPost");
  ds->BeforeCancel = note("BeforeCancel");
  ds->AfterCancel = note("AfterCancel");
  ds->BeforeDelete = note("BeforeDelete");
  ds->AfterDelete = note("AfterDelete");
  ds->BeforeScroll = note("BeforeScroll");
  ds->AfterScroll = note("AfterScroll");

  const struct {
    std::function<void()> run;
    QStringList events;
  } cases[] = {
      {[&] { ds->Edit(); ds->FieldByName("NAME")->SetAsString("x"); ds->Post(); },
       {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}},
      {[&] { ds->Edit(); ds->Cancel(); }, {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
      {[&] { ds->Insert(); ds->Cancel(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"}},
      {[&] { ds->Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {[&] { ds->Next(); }, {"BeforeScroll", "AfterScroll"}},
      // Moving to an unchanged edit posts nothing: the edit is cancelled first.
      {[&] { ds->Edit(); ds->Prior(); }, {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
  };
  for (const auto& c : cases) {
    log.clear();
    c.run();
    EXPECT_EQ(log, c.events);
  }
}

TEST(DataSetEvents, AbortInBeforeInsertStartsNothing) {
  auto ds = MakeItems(2);
  ds->BeforeInsert = [](TDataSet*) { throw EAbort(); };
  EXPECT_THROW(ds->Insert(), EAbort);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(CurrentId(*ds), 1);
  ds->OnNewRecord = [](TDataSet*) { throw EDatabaseError("no new record"); };
  ds->BeforeInsert = nullptr;
  ds->Next();
  EXPECT_THROW(ds->Insert(), EDatabaseError);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(CurrentId(*ds), 2) << "a failed new record goes back to where it was";
  EXPECT_EQ(ds->RecordCount(), 2);
}

}  // namespace
