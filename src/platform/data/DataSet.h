#pragma once
// The non-visual data API shared by the exporter, the grids and the Firebird queries: a cursor over
// records with fields, data sources that link a dataset to its controls, and change notices.
//
// Contracts:
// - GUI thread only; nothing here is locked.
// - A dataset's current record is a 0-based row index into rows that the concrete class provides on demand
//   (RowExists may fetch). Cursor movement, Eof/Bof, bookmarks and the controls-disabled count live here;
//   concrete classes supply rows, values and record count.
// - While controls are disabled (DisableControls nests by a count) no notice reaches the data sources;
//   the last EnableControls sends one catch-up notice.
// - A forward-only dataset (see ForwardOnly) keeps only its current row: the cursor moves only forward.
#include "PackedRow.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qrt {

// Field data types, with the ordinals of the platform enumeration the exporter's rules are written in.
enum class TFieldType : int {
    ftUnknown = 0,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftOraTimeStamp,
    ftOraInterval,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftConnection,
    ftParams,
    ftStream,
    ftTimeStampOffset,
    ftObject,
    ftSingle
};

// The field types of numbers: what grids right-align, and what the writers write as numbers.
constexpr bool IsNumberFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
    case TFieldType::ftSingle:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

// A failure of the data layer; what() is the message a user sees (Firebird's own where it comes from there).
// ErrorCodes: Firebird's error codes of the failure (its status vector's isc_arg_gds entries, first to
// last), so callers can tell failures apart without reading the server's English text; empty when the
// failure did not come from Firebird.
class EDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit EDatabaseError(const QString& message, std::vector<intptr_t> codes = {})
        : std::runtime_error(message.toStdString()), codes_(std::move(codes)) {}
    const std::vector<intptr_t>& ErrorCodes() const { return codes_; }
    bool HasErrorCode(intptr_t code) const {
        return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
    }

private:
    std::vector<intptr_t> codes_;
};

class TDataSet;

class TField {
public:
    TField(TDataSet& dataSet, int index, QString fieldName, TFieldType dataType, int size = 0);
    virtual ~TField() = default;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    int Index() const { return index_; }
    int Size() const { return size_; } // declared length of text fields, else 0
    TDataSet& DataSet() const { return dataSet_; }

    // Values of the dataset's current record.
    bool IsNull() const;
    TVariant Value() const;
    QString AsString() const; // the standard value text; empty for NULL
    // Writers' fast path: appends AsString's text to out when it is all ASCII and answers true; otherwise
    // answers false and leaves out as it was.
    bool AppendAsciiText(std::string& out, const TFormatSettings& fs = FormatSettings()) const;
    int AsInteger() const;                // raises EDatabaseError when the value is no whole number
    void SetValue(const TVariant& value); // only in dsEdit / dsInsert

    // A double-precision floating-point field, the only kind a display pattern applies to.
    bool IsFloatField() const { return dataType_ == TFieldType::ftFloat; }

    // Display pattern of a float field ("0.00 mV"); empty = the standard value text.
    QString DisplayFormat;
    // Optional text handler: (sender, text, displayText).
    std::function<void(TField&, QString&, bool)> OnGetText;
    // What a grid shows: OnGetText when assigned, else DisplayFormat for float fields, else AsString.
    QString DisplayText() const;

private:
    friend class TDataSet;

    TDataSet& dataSet_;
    int index_;
    QString fieldName_;
    TFieldType dataType_;
    int size_;
    TPackedField packed_;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TDataEvent {
    ActiveChanged,  // opened or closed: fields may be new
    DataSetChanged, // rows changed (re-run, refresh, insert, delete, catch-up after EnableControls)
    RecordChanged,  // the current record moved (scroll)
    StateChanged,   // browse / edit / insert
    FieldsClearing  // the fields are about to be destroyed; sent even while controls are disabled, so
                    // every link drops its TField pointers
};

class TDataSource;

// A bookmark names one record of one generation of the dataset's rows; a re-run makes old ones invalid.
struct TBookmark {
    int64_t row = -1;
    uint64_t generation = 0;
    bool IsEmpty() const { return row < 0; }
};

class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // Opening and closing. Open: InternalOpen, fields built, cursor on the first record, ActiveChanged
    // notice (grids build their columns), then AfterOpen.
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // Cursor.
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int64_t distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty();
    int64_t RecNo() const { return Active() ? current_ + 1 : 0; } // 1-based; 0 when closed
    void SetRecNo(int64_t recNo);                                 // 1-based
    // Whether the open dataset reads forward only: First (before the cursor has moved), Next, Last, MoveBy
    // and SetRecNo forward, Eof and the current record's values work; moving to an earlier record raises
    // EDatabaseError; a bookmark is valid only while its record is the current one; RowAvailable answers
    // only for the current record and never fetches. MoveBy and SetRecNo past the end stop at the last
    // record (the rows between are gone).
    bool ForwardOnly() const { return forwardOnly_; }
    virtual int RecordCount() = 0; // total records; 0 when closed

    // Fields.
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField& Fields(int index) const { return *fields_.at(index); }
    TField* FindField(const QString& name) const;   // case-insensitive; nullptr when absent
    TField& FieldByName(const QString& name) const; // raises EDatabaseError "Field 'X' not found"

    // Display updates of the bound controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Bookmarks.
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& bookmark);
    void GotoBookmark(const TBookmark& bookmark); // raises EDatabaseError when not valid
    void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark{}; }

    // Record actions; concrete datasets that cannot change their rows raise EDatabaseError.
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();

    // Events.
    std::function<void(TDataSet&)> AfterOpen;
    std::function<void(TDataSet&)> AfterScroll;

    // Value format options of the connection: an empty text counts as NULL; a text assigned to a field
    // is cut to the field's declared length.
    bool StrsEmpty2Null = false;
    bool StrsTrim2Len = false;

    // Values of the current record by field index; used by TField. In dsEdit/dsInsert they come from the
    // edit buffer.
    bool FieldIsNull(int field) const {
        if (state_ == TDataSetState::dsBrowse && current_ >= 0) return RowFieldIsNull(current_, field);
        return OtherFieldIsNull(field);
    }
    TVariant FieldValue(int field) const {
        // The common case inline: a plain read of the current record while browsing.
        if (readRow_ < 0 && state_ == TDataSetState::dsBrowse && current_ >= 0)
            return RowFieldValue(current_, field);
        return OtherFieldValue(field);
    }
    bool AppendFieldAsciiText(int field, std::string& out, const TFormatSettings& fs) const;
    void SetFieldValue(int field, const TVariant& value); // dsEdit / dsInsert only

    // For views that show many records at once (grid views). RowAvailable answers whether the 0-based row
    // exists, fetching up to it when needed (forward only: whether it is the current record). While a
    // TRowScope lives, field reads (Value, AsString, DisplayText) answer from its row instead of the current
    // record, without moving the cursor and without any notice; the current record in dsEdit still answers
    // from the edit buffer.
    bool RowAvailable(int64_t row) {
        return Active() && row >= 0 && (forwardOnly_ ? row == current_ : RowExists(row));
    }
    class TRowScope {
    public:
        TRowScope(TDataSet& dataSet, int64_t row) : dataSet_(dataSet), saved_(dataSet.readRow_) {
            dataSet_.readRow_ = row;
        }
        ~TRowScope() { dataSet_.readRow_ = saved_; }
        TRowScope(const TRowScope&) = delete;
        TRowScope& operator=(const TRowScope&) = delete;

    private:
        TDataSet& dataSet_;
        int64_t saved_;
    };

protected:
    // Concrete datasets implement these.
    virtual void InternalOpen() = 0;         // prepare rows; call AddField for each field
    virtual void InternalClose() = 0;        // release rows (fields are dropped by the base)
    virtual bool RowExists(int64_t row) = 0; // may fetch on demand
    virtual int64_t FetchAllRows() = 0;      // fetch everything; answers the row count
    virtual bool RowFieldIsNull(int64_t row, int field) const = 0;
    virtual TVariant RowFieldValue(int64_t row, int field) const = 0;
    // The value text of one stored value as ASCII (see TField::AppendAsciiText). The default goes through
    // RowFieldValue; datasets that keep native values override it to skip the variant.
    virtual bool RowAppendAsciiText(int64_t row, int field, std::string& out,
                                    const TFormatSettings& fs) const;
    // Record actions; default: EDatabaseError "Operation not supported".
    virtual void InternalInsertRow(const std::vector<TVariant>& values);
    virtual void InternalUpdateRow(int64_t row, const std::vector<TVariant>& values);
    virtual void InternalDeleteRow(int64_t row);
    virtual void InternalRefresh();

    TField& AddField(const QString& name, TFieldType type, int size = 0);
    // Set by InternalOpen of a dataset that keeps only the latest row it fetched (see ForwardOnly): RowExists
    // then still answers whether a row existed, but only the last row it fetched can be read. Cleared by
    // Close.
    void SetForwardOnly(bool forwardOnly) { forwardOnly_ = forwardOnly; }
    // Datasets whose records are packed byte rows describe their number fields and answer a row's bytes
    // (valid until the rows are replaced or the dataset closes); the default has none.
    static void SetPackedField(TField& field, const TPackedField& packed) { field.packed_ = packed; }
    virtual const unsigned char* PackedRow(int64_t row) const;
    virtual std::unique_ptr<TField> CreateField(int index, const QString& name, TFieldType type, int size);

    // For concrete datasets whose rows were replaced under an open cursor (re-run, refresh, delete):
    // bookmarks of the old rows become invalid, the cursor goes to the first record (or stays near
    // keepRow when >= 0), and DataSetChanged is sent.
    void RowsReplaced(int64_t keepRow = -1);
    uint64_t Generation() const { return generation_; }
    int64_t CurrentRow() const { return current_; }
    void DataEvent(TDataEvent event);

private:
    friend class TDataSource;
    friend class TField;
    // The current record's packed row while browsing it (not under a TRowScope); null otherwise. Kept
    // until the cursor moves or the rows are replaced (both change generation_ or current_).
    const unsigned char* PackedCurrentRow() const {
        if (readRow_ >= 0 || state_ != TDataSetState::dsBrowse || current_ < 0) return nullptr;
        if (packedRowOf_ != current_ || packedGeneration_ != generation_) {
            packedRow_ = PackedRow(current_);
            packedRowOf_ = current_;
            packedGeneration_ = generation_;
        }
        return packedRow_;
    }
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckForward(int64_t target) const; // raises when a forward-only cursor would move back
    void StepForward(int64_t distance); // forward only: row by row, so the current row stays the kept one
    void MoveTo(int64_t row);           // row known to exist
    TVariant OtherFieldValue(int field) const; // FieldValue outside the plain browse read
    bool OtherFieldIsNull(int field) const;    // FieldIsNull likewise
    void Scrolled();

    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<TDataSource*> sources_;
    std::vector<TVariant> editBuffer_;
    TDataSetState state_ = TDataSetState::dsInactive;
    int64_t current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int disableCount_ = 0;
    bool pendingActiveChange_ = false;
    bool pendingChange_ = false;
    bool activeWhenDisabled_ = false;
    uint64_t generation_ = 1;
    int64_t readRow_ = -1; // row of the innermost TRowScope; -1 = the current record
    bool forwardOnly_ = false;
    mutable const unsigned char* packedRow_ = nullptr;
    mutable int64_t packedRowOf_ = -1;
    mutable uint64_t packedGeneration_ = 0;
};

// Something that follows a data source: a grid, a navigator, a detail query, the record-count display.
class TDataLink {
public:
    virtual ~TDataLink();
    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return source_; }
    TDataSet* DataSet() const;
    virtual void DataEvent(TDataEvent event) = 0;

private:
    TDataSource* source_ = nullptr;
};

class TDataSource {
public:
    TDataSource() = default;
    explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);

private:
    friend class TDataSet;
    friend class TDataLink;
    void Notify(TDataEvent event);
    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};

inline bool TField::IsNull() const {
    if (packed_.kind != TPackedKind::None)
        if (const unsigned char* row = dataSet_.PackedCurrentRow())
            return row[packed_.nullByte] & packed_.nullMask;
    return dataSet_.FieldIsNull(index_);
}

inline TVariant TField::Value() const {
    if (packed_.kind != TPackedKind::None) {
        if (const unsigned char* row = dataSet_.PackedCurrentRow()) {
            if (row[packed_.nullByte] & packed_.nullMask) return {};
            return PackedNumberValue(packed_.kind, row + packed_.offset);
        }
    }
    return dataSet_.FieldValue(index_);
}

} // namespace qrt
