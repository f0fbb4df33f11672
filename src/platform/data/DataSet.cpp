/*
 * Keeps a cursor, an edit buffer and the begin and end flags over rows that a subclass supplies
 * through RowExists, RowFieldValue and the Internal methods, and tells listeners what changed. A
 * move first posts a pending edit, then sets cursor and flags, and reports through Scrolled.
 * Fields hold no value of their own: they read and write through their dataset, which answers from
 * the edit buffer or from the row. Notices run from the dataset to its sources and from there to
 * their links, and DisableControls holds back all but FieldsClearing. A generation number, raised
 * whenever rows are opened, closed or replaced, makes older bookmarks invalid.
 */
#include "DataSet.h"

#include "platform/rtl/Decimal.h"
#include "platform/rtl/ValueText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qrt {

// ---------------------------------------------------------------- TField

TField::TField(TDataSet& dataSet, int index, QString fieldName, TFieldType dataType, int size)
    : dataSet_(dataSet), index_(index), fieldName_(std::move(fieldName)), dataType_(dataType), size_(size) {}

// Takes the plain value, without OnGetText and DisplayFormat, which only DisplayText honours.
QString TField::AsString() const {
    return VarToStr(Value());
}

// Reads the number straight from the packed row where the field and the dataset offer one, which
// spares building a TVariant; otherwise the dataset makes the text. True with nothing appended
// means an empty text.
bool TField::AppendAsciiText(std::string& out, const TFormatSettings& fs) const {
    if (packed_.kind != TPackedKind::None) {
        if (const unsigned char* row = dataSet_.PackedCurrentRow()) {
            if (row[packed_.nullByte] & packed_.nullMask) return true; // NULL has no text
            return AppendPackedNumberText(packed_.kind, row + packed_.offset, out, fs);
        }
    }
    return dataSet_.AppendFieldAsciiText(index_, out, fs);
}

bool AppendPackedNumberText(TPackedKind kind, const unsigned char* p, std::string& out,
                            const TFormatSettings& fs) {
    switch (kind) {
    case TPackedKind::Int16:
        AppendIntegerText(LoadPacked<int16_t>(p), out);
        return true;
    case TPackedKind::Int32:
        AppendIntegerText(LoadPacked<int32_t>(p), out);
        return true;
    case TPackedKind::Int64:
        AppendIntegerText(LoadPacked<int64_t>(p), out);
        return true;
    case TPackedKind::Single:
        return AppendSingleText(LoadPacked<float>(p), out, fs);
    case TPackedKind::Double:
        return AppendFloatText(LoadPacked<double>(p), out, fs);
    case TPackedKind::None:
        break;
    }
    return true;
}

int TField::AsInteger() const {
    const TVariant v = Value();
    auto checked = [this](long double x) {
        // The check has to come before the cast, because casting a floating value outside int's
        // range is undefined.
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            throw EDatabaseError(QStringLiteral("Value of field '%1' is out of range").arg(fieldName_));
        return static_cast<int>(x);
    };
    // NULL reads as 0, so a caller that must tell the two apart has to ask for NULL itself.
    if (VarIsNull(v)) return 0;
    if (auto i = std::get_if<int64_t>(&v)) return checked(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto d = std::get_if<double>(&v)) return checked(std::round(*d));
    if (auto f = std::get_if<float>(&v)) return checked(std::round(*f));
    // A TBcd is a whole number with a decimal scale: unscaled 12350 with scale 2 is 123.5 and
    // gives 124.
    if (auto bcd = std::get_if<TBcd>(&v))
        return checked(std::round(bcd->unscaled / std::pow(10.0L, bcd->scale)));
    if (auto decimal = std::get_if<TDecimal>(&v)) {
        double x = 0;
        DecimalToDouble(*decimal, x);
        // NaN compares false with both limits, so the range check would not stop a decimal NaN.
        if (std::isnan(x)) throw EDatabaseError(QStringLiteral("'NaN' is not a valid integer value"));
        return checked(std::round(x));
    }
    if (auto s = std::get_if<QString>(&v)) {
        bool ok = false;
        // Text is not rounded: " 42 " gives 42, while "12.5", an empty text and a number too large
        // for int raise the error.
        const int n = s->trimmed().toInt(&ok);
        if (ok) return n;
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(*s));
    }
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be read as an integer").arg(fieldName_));
}

void TField::SetValue(const TVariant& value) {
    dataSet_.SetFieldValue(index_, value);
}

// OnGetText wins outright, and its text counts even when the handler leaves it empty.
// DisplayFormat applies only to a value held as double; NULL and other kinds fall through to
// AsString.
QString TField::DisplayText() const {
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField&>(*this), text, true);
        return text;
    }
    if (IsFloatField() && !DisplayFormat.isEmpty()) {
        const TVariant v = Value();
        if (auto d = std::get_if<double>(&v)) return FormatFloat(DisplayFormat, *d);
    }
    return AsString();
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet() = default;

// The subclass is already destroyed here, so Close, which relies on its methods, is no option;
// only the listeners are told. Notify is called directly, so disabled controls do not hold these
// last notices back.
TDataSet::~TDataSet() {
    if (!fields_.empty()) {
        for (TDataSource* s : sources_)
            s->Notify(TDataEvent::FieldsClearing);
    }
    const auto sources = sources_;
    for (TDataSource* s : sources) {
        // Cleared before the notice, so that a link asking for its dataset gets null and not the
        // dying object.
        s->dataSet_ = nullptr;
        s->Notify(TDataEvent::ActiveChanged);
    }
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    // A pending edit is saved, not refused. When Post raises, the calling move ends there with
    // cursor and edit buffer unchanged.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

void TDataSet::CheckForward(int64_t target) const {
    if (forwardOnly_ && target < current_)
        throw EDatabaseError(QStringLiteral("This dataset reads forward only (Unidirectional): it cannot go "
                                            "back to an earlier record"));
}

void TDataSet::Open() {
    if (Active()) return;
    try {
        InternalOpen();
    } catch (...) {
        // InternalOpen may have added fields before it failed; they go, so that the dataset is
        // closed as before and can be opened again.
        fields_.clear();
        forwardOnly_ = false;
        throw;
    }
    state_ = TDataSetState::dsBrowse;
    ++generation_;
    const bool any = RowExists(0);
    // An empty result has cursor -1 and both flags set; otherwise the cursor is on row 0 with only
    // bof_ set.
    current_ = any ? 0 : -1;
    bof_ = true;
    eof_ = !any;
    // Listeners hear of the opening before AfterOpen runs, unless controls are disabled: then
    // their notice waits for EnableControls.
    DataEvent(TDataEvent::ActiveChanged);
    if (AfterOpen) AfterOpen(*this);
}

void TDataSet::Close() {
    if (!Active()) return;
    // Closing drops an edit that was not posted.
    editBuffer_.clear();
    // Has to precede fields_.clear(), so that listeners let go of their TField pointers while
    // these still point to something.
    DataEvent(TDataEvent::FieldsClearing);
    InternalClose();
    fields_.clear();
    state_ = TDataSetState::dsInactive;
    current_ = -1;
    bof_ = eof_ = true;
    forwardOnly_ = false;
    ++generation_;
    DataEvent(TDataEvent::ActiveChanged);
}

void TDataSet::MoveTo(int64_t row) {
    current_ = row;
    // Both flags go, even for row 0: bof_ is not a test for the first row.
    bof_ = eof_ = false;
}

void TDataSet::Scrolled() {
    DataEvent(TDataEvent::RecordChanged);
    // Runs also while controls are disabled; only the notice above is held back then.
    if (AfterScroll) AfterScroll(*this);
}

void TDataSet::First() {
    CheckBrowseMode();
    CheckForward(0);
    const bool any = RowExists(0);
    current_ = any ? 0 : -1;
    bof_ = true;
    eof_ = !any;
    Scrolled();
}

void TDataSet::Next() {
    CheckBrowseMode();
    if (eof_) return;
    if (RowExists(current_ + 1)) {
        ++current_;
        bof_ = false;
    } else {
        // The cursor stays on the last row. With three rows and the cursor on 2, Next only sets
        // eof_, and a further Next returns without a notice.
        eof_ = true;
    }
    Scrolled();
}

void TDataSet::Prior() {
    CheckBrowseMode();
    if (bof_) return;
    if (current_ > 0) {
        CheckForward(current_ - 1);
        --current_;
        eof_ = false;
    } else {
        bof_ = true;
    }
    Scrolled();
}

void TDataSet::Last() {
    CheckBrowseMode();
    // The last row is known only once the rest has been fetched, so this can take long on a large
    // result.
    const int64_t count = FetchAllRows();
    current_ = count > 0 ? count - 1 : -1;
    eof_ = true;
    // With a single row, eof_ is set and bof_ is not, although the cursor is on the first row too.
    bof_ = count == 0;
    Scrolled();
}

void TDataSet::MoveBy(int64_t distance) {
    CheckBrowseMode();
    if (distance == 0 || current_ < 0) return;
    int64_t target = std::max<int64_t>(0, current_ + distance);
    if (distance > 0 && forwardOnly_) {
        StepForward(distance);
    } else if (distance > 0) {
        // Fetch up to the target; stop at the last row.
        while (target > current_ && !RowExists(target))
            target = current_ + (target - current_) / 2;
        if (target == current_) {
            eof_ = true;
        } else {
            MoveTo(target);
        }
    } else {
        if (current_ == 0) {
            // Only a step back from row 0 sets bof_. From row 3, a distance of -10 is cut to row 0
            // and leaves bof_ false.
            bof_ = true;
        } else {
            CheckForward(target);
            MoveTo(target);
        }
    }
    Scrolled();
}

void TDataSet::StepForward(int64_t distance) {
    // Each fetch replaces the kept row, so the cursor follows it at once (also when a fetch fails).
    int64_t moved = 0;
    while (moved < distance && RowExists(current_ + 1)) {
        ++current_;
        ++moved;
    }
    // Stopping short of the distance does not set eof_: from row 2 of 5, a distance of 10 ends on
    // row 4, and only the next attempt, which moves nothing, sets it.
    if (moved == 0)
        eof_ = true;
    else
        bof_ = eof_ = false;
}

bool TDataSet::IsEmpty() {
    if (!Active()) return true;
    // The row being inserted counts, though it exists only in the edit buffer.
    if (state_ == TDataSetState::dsInsert) return false;
    return !RowExists(0);
}

// Record numbers start at 1, rows at 0. A number past the end leaves the cursor alone, except in a
// forward-only dataset, which has to step there and stops on the last row.
void TDataSet::SetRecNo(int64_t recNo) {
    CheckBrowseMode();
    if (forwardOnly_ && recNo >= 1) {
        CheckForward(recNo - 1);
        if (recNo - 1 == current_ || current_ < 0) return;
        StepForward(recNo - 1 - current_);
        Scrolled();
        return;
    }
    if (recNo < 1 || !RowExists(recNo - 1)) return;
    MoveTo(recNo - 1);
    Scrolled();
}

TField* TDataSet::FindField(const QString& name) const {
    // Where two fields share a name, the first in field order is found.
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField& TDataSet::FieldByName(const QString& name) const {
    if (TField* f = FindField(name)) return *f;
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

void TDataSet::DisableControls() {
    // Calls nest; only the outermost one notes the state that EnableControls compares with.
    if (disableCount_ == 0) {
        activeWhenDisabled_ = Active();
        pendingActiveChange_ = false;
        pendingChange_ = false;
    }
    ++disableCount_;
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // The flag is needed beside the comparison: a close and reopen in between ends as active as
    // before, yet with new fields. However many notices were held back, one goes out.
    if (pendingActiveChange_ || Active() != activeWhenDisabled_)
        DataEvent(TDataEvent::ActiveChanged);
    else if (pendingChange_)
        DataEvent(TDataEvent::DataSetChanged);
}

void TDataSet::DataEvent(TDataEvent event) {
    // FieldsClearing passes even now, because the fields are gone right after it and a late notice
    // would leave listeners with dead pointers.
    if (ControlsDisabled() && event != TDataEvent::FieldsClearing) {
        if (event == TDataEvent::ActiveChanged)
            pendingActiveChange_ = true;
        else
            pendingChange_ = true;
        return;
    }
    // A copy, since a listener may attach or detach a source while it is being told.
    const auto sources = sources_;
    for (TDataSource* s : sources)
        s->Notify(event);
}

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || current_ < 0) return {};
    return TBookmark{current_, generation_};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
    if (!Active() || bookmark.IsEmpty() || bookmark.generation != generation_) return false;
    // A forward-only dataset keeps just the current row, and asking for another would fetch and
    // replace it.
    return forwardOnly_ ? bookmark.row == current_ : RowExists(bookmark.row);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    // Gives a return to an earlier row of a forward-only dataset its own message; stale and empty
    // bookmarks get the general one below.
    if (bookmark.generation == generation_ && !bookmark.IsEmpty()) CheckForward(bookmark.row);
    if (!BookmarkValid(bookmark)) throw EDatabaseError(QStringLiteral("Record not found"));
    MoveTo(bookmark.row);
    Scrolled();
}

bool TDataSet::OtherFieldIsNull(int field) const {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return VarIsNull(editBuffer_.at(field));
    if (current_ < 0 || !Active()) return true;
    return RowFieldIsNull(current_, field);
}

bool TDataSet::AppendFieldAsciiText(int field, std::string& out, const TFormatSettings& fs) const {
    // Only in browse mode does the row itself hold the current value; during an edit the text has
    // to come from the buffer by way of FieldValue.
    if (state_ == TDataSetState::dsBrowse && current_ >= 0)
        return RowAppendAsciiText(current_, field, out, fs);
    return AppendAsciiVarText(FieldValue(field), out, fs);
}

const unsigned char* TDataSet::PackedRow(int64_t) const {
    return nullptr;
}

bool TDataSet::RowAppendAsciiText(int64_t row, int field, std::string& out, const TFormatSettings& fs) const {
    return AppendAsciiVarText(RowFieldValue(row, field), out, fs);
}

TVariant TDataSet::OtherFieldValue(int field) const {
    // readRow_, when set, is read in place of the cursor's row. The exception is the row being
    // edited, whose unposted values are in the buffer; an inserted row has no stored counterpart.
    if (readRow_ >= 0 && Active() && !(state_ == TDataSetState::dsEdit && readRow_ == current_))
        return RowFieldValue(readRow_, field);
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return editBuffer_.at(field);
    if (current_ < 0 || !Active()) return {};
    return RowFieldValue(current_, field);
}

void TDataSet::SetFieldValue(int field, const TVariant& value) {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    TVariant stored = value;
    if (auto s = std::get_if<QString>(&stored)) {
        const int size = fields_.at(field)->Size();
        // Cut first, then tested for empty. With size 5, "Schraube" becomes "Schra"; a size of 0
        // sets no limit.
        if (StrsTrim2Len && size > 0 && s->size() > size) s->truncate(size);
        if (StrsEmpty2Null && s->isEmpty()) stored = std::monostate{};
    }
    editBuffer_.at(field) = std::move(stored);
    DataEvent(TDataEvent::RecordChanged);
}

void TDataSet::Insert() {
    CheckBrowseMode();
    // One NULL per field, as SetFieldValue writes by index. The cursor stays where it was, so
    // Cancel returns to that row.
    editBuffer_.assign(fields_.size(), TVariant{});
    state_ = TDataSetState::dsInsert;
    DataEvent(TDataEvent::StateChanged);
}

void TDataSet::Edit() {
    CheckBrowseMode();
    if (current_ < 0) {
        Insert();
        return;
    }
    editBuffer_.clear();
    for (int i = 0; i < FieldCount(); ++i)
        editBuffer_.push_back(RowFieldValue(current_, i));
    // Set only after the whole row has been copied, so a failed read leaves the dataset browsing.
    state_ = TDataSetState::dsEdit;
    DataEvent(TDataEvent::StateChanged);
}

void TDataSet::Post() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert)
        InternalInsertRow(editBuffer_);
    else if (state_ == TDataSetState::dsEdit)
        InternalUpdateRow(current_, editBuffer_);
    else
        return;
    // Reached only when the subclass took the row: after an exception the edit stays open, to be
    // corrected or cancelled. The state changes before the notices, so listeners read the stored
    // row and not the emptied buffer.
    state_ = TDataSetState::dsBrowse;
    editBuffer_.clear();
    DataEvent(TDataEvent::StateChanged);
    DataEvent(TDataEvent::DataSetChanged);
}

void TDataSet::Cancel() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    state_ = TDataSetState::dsBrowse;
    editBuffer_.clear();
    DataEvent(TDataEvent::StateChanged);
    DataEvent(TDataEvent::DataSetChanged);
}

void TDataSet::Delete() {
    CheckActive();
    // The new row was never stored, so dropping the buffer is the whole deletion.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (current_ < 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    InternalDeleteRow(current_);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    InternalRefresh();
}

// Default for the four operations below, which a read-only dataset leaves as they are; a Post
// there raises and stays in edit or insert mode until Cancel.
static void NotSupported() {
    throw EDatabaseError(QStringLiteral("Operation not supported"));
}

void TDataSet::InternalInsertRow(const std::vector<TVariant>&) {
    NotSupported();
}
void TDataSet::InternalUpdateRow(int64_t, const std::vector<TVariant>&) {
    NotSupported();
}
void TDataSet::InternalDeleteRow(int64_t) {
    NotSupported();
}
void TDataSet::InternalRefresh() {
    NotSupported();
}

TField& TDataSet::AddField(const QString& name, TFieldType type, int size) {
    // The index is the field's position in fields_, and the edit buffer and the row readers count
    // by it too, so fields must not be reordered.
    fields_.push_back(CreateField(static_cast<int>(fields_.size()), name, type, size));
    return *fields_.back();
}

std::unique_ptr<TField> TDataSet::CreateField(int index, const QString& name, TFieldType type, int size) {
    return std::make_unique<TField>(*this, index, name, type, size);
}

void TDataSet::RowsReplaced(int64_t keepRow) {
    ++generation_;
    if (forwardOnly_) keepRow = -1; // rows are read from the first again
    int64_t row = -1;
    if (keepRow >= 0) {
        // Stays on the row if it still exists, else takes the one before, else the first: after
        // the last of 5 rows is deleted, keepRow 4 gives 3.
        if (RowExists(keepRow))
            row = keepRow;
        else if (keepRow > 0 && RowExists(keepRow - 1))
            row = keepRow - 1;
    }
    if (row < 0 && RowExists(0)) row = 0;
    current_ = row;
    bof_ = row <= 0;
    eof_ = row < 0;
    DataEvent(TDataEvent::DataSetChanged);
}

// ---------------------------------------------------------------- TDataSource / TDataLink

TDataSource::~TDataSource() {
    // Done while the links are still attached, so that they hear that the fields go.
    SetDataSet(nullptr);
    // The copy is needed: each SetDataSource(nullptr) removes its link from links_ during the
    // loop.
    const auto links = links_;
    for (TDataLink* l : links)
        l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet_) {
        // Sent while dataSet_ is still the old one, so links can release its fields before the
        // switch.
        Notify(TDataEvent::FieldsClearing);
        auto& v = dataSet_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->sources_.push_back(this);
    Notify(TDataEvent::ActiveChanged);
}

void TDataSource::Notify(TDataEvent event) {
    const auto links = links_;
    for (TDataLink* l : links)
        l->DataEvent(event);
}

TDataLink::~TDataLink() {
    // Takes the link off the source's list, or the next Notify would call a destroyed object.
    SetDataSource(nullptr);
}

// Sends no notice: a link that has to follow its new source's dataset must look at it itself.
void TDataLink::SetDataSource(TDataSource* source) {
    if (source_ == source) return;
    if (source_) {
        auto& v = source_->links_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    source_ = source;
    if (source_) source_->links_.push_back(this);
}

TDataSet* TDataLink::DataSet() const {
    return source_ ? source_->DataSet() : nullptr;
}

} // namespace qrt
