// Values in Firebird's encodings: dates and times, and the input messages that carry a statement's
// parameters (text by character set: FbCharSets.cpp).
#include "FbClient.h"

#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <cstring>
#include <ibase.h>

namespace qrt::fb {

using namespace Firebird;

// ---------------------------------------------------------------- dates

TSqlDate DecodeDate(int32_t days) {
    // Reverses EncodeDate, with years starting in March so that a leap day ends its year. Day 0
    // becomes 678882 here and comes out as 17 November 1858.
    int64_t nday = int64_t(days) + 678882;
    // 400 years have 146097 days; working in quarter days keeps the division whole. 678882 gives
    // century 18, with 85781 quarter days left.
    const int64_t century = (4 * nday - 1) / 146097;
    nday = 4 * nday - 1 - 146097 * century;
    int64_t day = nday / 4;
    nday = (4 * day + 3) / 1461;
    day = 4 * day + 3 - 1461 * nday;
    day = (day + 4) / 4;
    // Five months from March on have 153 days together, which spreads the 30s and 31s without a
    // table: day 262 gives month 8 and, below, day 17.
    int64_t month = (5 * day - 3) / 153;
    day = 5 * day - 3 - 153 * month;
    day = (day + 5) / 5;
    int64_t year = 100 * century + nday;
    // Months 0 to 9 are March to December; 10 and 11 are January and February of the next calendar
    // year.
    if (month < 10) {
        month += 3;
    } else {
        month -= 9;
        year += 1;
    }
    return {int(year), int(month), int(day)};
}

// Expects a valid date, as the fields are not range-checked. 1 January 2000 counts as month 10 of
// 1999: 693960 + 36159 + 306 + 1 - 678882 = 51544.
int32_t EncodeDate(const TSqlDate& date) {
    int64_t month = date.month, year = date.year;
    if (month > 2) {
        month -= 3;
    } else {
        month += 9;
        year -= 1;
    }
    const int64_t c = year / 100;
    const int64_t ya = year - 100 * c;
    return int32_t((146097 * c) / 4 + (1461 * ya) / 4 + (153 * month + 2) / 5 + date.day + 1721119 - 2400001);
}

// The unit is a ten-thousandth of a second since midnight: 495305000 splits into 13 h, 45 min, 30
// s and fraction 5000.
TSqlTime DecodeTime(uint32_t t) {
    return {int(t / 36000000), int(t / 600000 % 60), int(t / 10000 % 60), int(t % 10000)};
}

uint32_t EncodeTime(const TSqlTime& t) {
    return uint32_t(((t.hour * 60 + t.minute) * 60 + t.second) * 10000 + t.fraction);
}

// ---------------------------------------------------------------- input messages

InputMessage::~InputMessage() {
    if (meta) meta->release();
}

namespace {
// How one value goes into the message: Encode fills it, BuildInput copies it into the metadata,
// Store writes by it. A null parameter keeps type 0 here and its declared type in the metadata.
struct Encoded {
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    std::string bytes; // text bytes for SQL_VARYING
};

bool IsTextType(unsigned type) {
    return type == SQL_TEXT || type == SQL_VARYING;
}

// The value's own type decides what is sent, and the engine converts it to the parameter's. The
// declaration matters only for text: its length limit and character set.
Encoded Encode(const TVariant& value, unsigned declaredType, unsigned declaredLength,
               unsigned declaredCharSet, TextOptions options) {
    Encoded e;
    if (std::holds_alternative<bool>(value)) {
        e.type = SQL_BOOLEAN;
        e.length = 1;
    } else if (std::holds_alternative<int64_t>(value)) {
        e.type = SQL_INT64;
        e.length = 8;
    } else if (std::holds_alternative<double>(value)) {
        e.type = SQL_DOUBLE;
        e.length = 8;
    } else if (std::holds_alternative<float>(value)) {
        e.type = SQL_FLOAT;
        e.length = 4;
    } else if (auto bcd = std::get_if<TBcd>(&value)) {
        e.type = SQL_INT64;
        e.length = 8;
        // Firebird's scale is a power of ten: unscaled 1234 with scale 2 is sent with scale -2,
        // meaning 12.34.
        e.scale = -bcd->scale;
    } else if (std::holds_alternative<TSqlDate>(value)) {
        e.type = SQL_TYPE_DATE;
        e.length = 4;
    } else if (std::holds_alternative<TSqlTime>(value)) {
        e.type = SQL_TYPE_TIME;
        e.length = 4;
    } else if (std::holds_alternative<TSqlTimeStamp>(value)) {
        e.type = SQL_TIMESTAMP;
        e.length = 8;
    } else if (auto s = std::get_if<QString>(&value)) {
        QString text = *s;
        // The low byte is the character set; the collation sits above it.
        const unsigned cs = declaredCharSet & 0xFF;
        // Only a text declaration's length limits characters, and it counts bytes: 40 bytes at 4
        // per character keep 10.
        if (options.trim2Len && IsTextType(declaredType)) {
            const qsizetype chars = qsizetype(declaredLength / BytesPerChar(cs));
            if (text.size() > chars) text.truncate(chars);
        }
        e.type = SQL_VARYING;
        // Sets 0 (NONE) and 1 (OCTETS) store bytes unconverted, so the text must already be
        // Windows-1252. Other targets, numbers included, get UTF-8, declared as set 4.
        if (IsTextType(declaredType) && (cs == 0 || cs == 1)) {
            e.bytes = EncodeWindows1252(text);
            e.charSet = 0;
        } else {
            e.bytes = text.toUtf8().toStdString();
            e.charSet = 4;
        }
        // Empty text still declares one byte; its real length, 0, goes into the prefix Store
        // writes.
        e.length = unsigned(std::max<size_t>(1, e.bytes.size()));
    } else if (auto bytes = std::get_if<QByteArray>(&value)) {
        e.type = SQL_VARYING;
        e.bytes = bytes->toStdString();
        e.charSet = 1;
        e.length = unsigned(std::max<size_t>(1, e.bytes.size()));
    }
    return e;
}

// value and e must belong together, since std::get raises on a mismatch.
void Store(unsigned char* p, const TVariant& value, const Encoded& e) {
    switch (e.type) {
    case SQL_BOOLEAN:
        *p = std::get<bool>(value) ? 1 : 0;
        break;
    case SQL_INT64: {
        const int64_t v =
            std::holds_alternative<TBcd>(value) ? std::get<TBcd>(value).unscaled : std::get<int64_t>(value);
        std::memcpy(p, &v, 8);
        break;
    }
    case SQL_DOUBLE:
        std::memcpy(p, &std::get<double>(value), 8);
        break;
    case SQL_FLOAT:
        std::memcpy(p, &std::get<float>(value), 4);
        break;
    case SQL_TYPE_DATE: {
        const int32_t d = EncodeDate(std::get<TSqlDate>(value));
        std::memcpy(p, &d, 4);
        break;
    }
    case SQL_TYPE_TIME: {
        const uint32_t t = EncodeTime(std::get<TSqlTime>(value));
        std::memcpy(p, &t, 4);
        break;
    }
    case SQL_TIMESTAMP: {
        const auto& ts = std::get<TSqlTimeStamp>(value);
        const int32_t d = EncodeDate(ts.date);
        const uint32_t t = EncodeTime(ts.time);
        std::memcpy(p, &d, 4);
        std::memcpy(p + 4, &t, 4);
        break;
    }
    // Two bytes of length come first; the length in the metadata does not count them.
    case SQL_VARYING: {
        const uint16_t len = uint16_t(e.bytes.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, e.bytes.data(), e.bytes.size());
        break;
    }
    default:
        break;
    }
}
} // namespace

void BuildInput(Client& client, IMessageMetadata* declared, const std::vector<TVariant>& values,
                TextOptions options, InputMessage& out) {
    Status st(client);
    const unsigned count = declared->getCount(&st);
    if (count != values.size())
        throw EDatabaseError(
            QStringLiteral("The statement has %1 parameters, %2 given").arg(count).arg(values.size()));
    // A copy, so that empty strings can become nulls without changing the caller's values.
    std::vector<TVariant> effective = values;
    std::vector<Encoded> encoded(count);
    IMetadataBuilder* builder = declared->getBuilder(&st);
    try {
        for (unsigned i = 0; i < count; ++i) {
            const unsigned type = declared->getType(&st, i);
            if (auto s = std::get_if<QString>(&effective[i]); s && options.empty2Null && s->isEmpty())
                effective[i] = std::monostate{};
            if (VarIsNull(effective[i])) continue;
            encoded[i] = Encode(effective[i], type, declared->getLength(&st, i), declared->getCharSet(&st, i),
                                options);
            builder->setType(&st, i, encoded[i].type);
            builder->setSubType(&st, i, 0);
            builder->setLength(&st, i, encoded[i].length);
            builder->setScale(&st, i, encoded[i].scale);
            if (encoded[i].type == SQL_VARYING) builder->setCharSet(&st, i, encoded[i].charSet);
        }
        out.meta = builder->getMetadata(&st);
    } catch (...) {
        builder->release();
        throw;
    }
    builder->release();
    // Offsets come from the finished metadata, because the new types and lengths move the fields;
    // hence a second pass.
    out.buffer.assign(out.meta->getMessageLength(&st), 0);
    for (unsigned i = 0; i < count; ++i) {
        auto* nullFlag = reinterpret_cast<int16_t*>(&out.buffer[out.meta->getNullOffset(&st, i)]);
        *nullFlag = VarIsNull(effective[i]) ? -1 : 0;
        if (!VarIsNull(effective[i]))
            Store(&out.buffer[out.meta->getOffset(&st, i)], effective[i], encoded[i]);
    }
}

} // namespace qrt::fb
