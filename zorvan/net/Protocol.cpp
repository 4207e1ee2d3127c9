/*
 * Turns message lists into batches (greeting line, count, messages) and back. An outgoing batch is
 * composed in a buffer and handed to the connection in one write. An incoming one is decoded field
 * by field, with the message count and blob sizes checked before storage is taken for them. Apart
 * from STATE, a message carries no length on the wire, so writer and reader both rely on
 * payloadBytes for where one ends.
 */
#include "zorvan/net/Protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/Connection.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the payload is copied to the wire as it is in memory");

namespace zorvan {

namespace {

// Bytes of the payload that follow the sender on the wire.
int32_t payloadBytes(uint32_t type) {
    // Both directions use these sizes, so changing one changes the wire format: a peer with the
    // old size would take the rest of the batch from the wrong offset. START, for example, is 28
    // bytes after type and sender.
    switch (type) {
        case NMessage::QUERY:
        case NMessage::NOTICE:
        case NMessage::REJECT:
        case NMessage::CHAT:
            return NMessage::kTextBytes;
        case NMessage::ENTRY:
            return NMessage::kNameBytes + 16 + 4;
        case NMessage::ACCEPT:
        case NMessage::DISCONNECT:
        case NMessage::END:
            return 0;
        case NMessage::START:
            return 7 * 4;
        case NMessage::INPUT:
            return 8;
        default:  // PAUSE, RESUME, JOIN, LEAVE, PING, DELAY
            return 4;
    }
}

[[noreturn]] void readError(ulk::bistream& in) {
    // The connection's own error text comes first, so that a broken connection is not reported as
    // malformed data.
    if (auto* connection = dynamic_cast<Connection*>(&in))
        if (!connection->getErrorText().empty()) throw NetworkError(connection->getErrorText());
    throw NetworkError("protocol error");
}

void readOrFail(ulk::bistream& in, void* buffer, int32_t n) {
    if (!in.read(buffer, n)) readError(in);
}

uint32_t readWord(ulk::bistream& in) {
    uint32_t v = 0;
    readOrFail(in, &v, 4);
    return v;
}

void writeWord(ulk::bostream& out, uint32_t v) { out.write(&v, 4); }

// Greeting line, one byte at a time: the reader must not take bytes beyond
// the line feed from a stream that has no buffer of its own.
bool readGreeting(ulk::bistream& in, std::string& line) {
    if (auto* connection = dynamic_cast<Connection*>(&in)) return connection->readLine(line, kMaxGreetingBytes);
    line.clear();
    for (;;) {
        char c;
        if (!in.read(&c, 1)) return false;
        if (c == '\n') return true;
        if (line.size() >= kMaxGreetingBytes) return false;
        line.push_back(c);
    }
}

}  // namespace

void writeText64(ulk::bostream& out, const uint8_t* field) { out.write(field, NMessage::kTextBytes); }

bool readText64(ulk::bistream& in, uint8_t* field) { return in.read(field, NMessage::kTextBytes); }

void writeMessage(ulk::bostream& out, const NMessage& m) {
    const uint32_t type = m.getType();
    writeWord(out, type);
    // STATE has its own layout: type, blob size, blob, frame. It carries no sender.
    if (type == NMessage::STATE) {
        const auto& blob = m.getBlob();
        // A null blob goes out as size 0 and comes back as an empty Deserializer, not as null.
        const uint32_t n = blob ? static_cast<uint32_t>(blob->bytes().size()) : 0;
        writeWord(out, n);
        if (n) out.write(blob->bytes().data(), static_cast<int32_t>(n));
        writeWord(out, m.getFrame());
        return;
    }
    writeWord(out, m.getSender());
    const int32_t n = payloadBytes(type);
    if (n == NMessage::kTextBytes)
        writeText64(out, m.payload());
    else if (n)
        out.write(m.payload(), n);
}

void readMessage(ulk::bistream& in, NMessage& message, uint32_t* blobBudget) {
    const uint32_t type = readWord(in);
    // This relies on the type values running without gaps from QUERY to DELAY. A type added after
    // DELAY is refused until the bound moves with it.
    if (type < NMessage::QUERY || type > NMessage::DELAY) throw NetworkError("protocol error");
    if (type == NMessage::STATE) {
        const uint32_t n = readWord(in);
        const uint32_t budget = blobBudget ? *blobBudget : kMaxBlobBytes;
        if (n > budget) throw NetworkError("protocol error");
        const int64_t left = in.remaining();
        // Refuses a blob longer than what is left in the stream. A negative remaining() skips the
        // test, and a short stream then shows up in the chunked reads below.
        if (left >= 0 && static_cast<int64_t>(n) > left) throw NetworkError("protocol error");
        auto blob = std::make_shared<Deserializer>();
        // Grown as the bytes arrive, so a peer cannot make the reader
        // allocate what it does not send.
        std::vector<char>& bytes = blob->bytes();
        constexpr uint32_t kChunk = 64 * 1024;
        // A blob of 150000 bytes is read as 65536, 65536 and 18928 bytes. With n = 0 the loop does
        // not run and the blob stays empty.
        for (uint32_t done = 0; done < n;) {
            const uint32_t take = std::min(kChunk, n - done);
            bytes.resize(done + take);
            readOrFail(in, bytes.data() + done, static_cast<int32_t>(take));
            done += take;
        }
        // The budget is shared by the whole batch: from 64 MiB, a blob of 40 MiB leaves 24 MiB for
        // the STATE messages after it.
        if (blobBudget) *blobBudget -= n;
        NMessage m = NMessage::makeState(blob, readWord(in));
        // Assigned only after the frame has been read too, so the caller's message keeps its old
        // value when any read throws.
        message = m;
        return;
    }
    NMessage m(type, readWord(in));
    const int32_t n = payloadBytes(type);
    if (n) readOrFail(in, m.payload(), n);
    message = m;
}

void composeBatch(const MessageList& messages, ulk::bbuffer& out) {
    const std::string greeting = "zorvan " + std::to_string(kProtocolVersion) + "\n";
    out.write(greeting.data(), static_cast<int32_t>(greeting.size()));
    writeWord(out, static_cast<uint32_t>(messages.size()));
    for (const NMessage& m : messages) writeMessage(out, m);
}

void readBatch(ulk::bistream& in, MessageList& messages, uint32_t maxMessages, uint32_t maxBlobBytes) {
    std::string line;
    if (!readGreeting(in, line)) readError(in);
    int version = 0;
    if (std::sscanf(line.c_str(), "zorvan %d", &version) != 1) throw NetworkError("protocol error");
    if (version != kProtocolVersion) throw NetworkError("version not matched");
    const uint32_t count = readWord(in);
    // A caller can lower the limit through maxMessages but not raise it above kMaxBatchMessages.
    if (count > std::min(maxMessages, kMaxBatchMessages)) throw NetworkError("protocol error");
    // Smallest message: type and sender.
    const int64_t left = in.remaining();
    // A count of 100 needs at least 800 more bytes. The product is taken in 64 bits so that it
    // cannot wrap.
    if (left >= 0 && static_cast<int64_t>(count) * 8 > left) throw NetworkError("protocol error");
    // Messages gather here first, so a failure halfway through leaves nothing in the caller's
    // list.
    MessageList batch;
    // The count is still only the peer's claim, so at most 1024 entries are reserved up front and
    // the list grows beyond that as messages really arrive.
    batch.reserve(std::min<uint32_t>(count, 1024));
    uint32_t budget = std::min(maxBlobBytes, kMaxBlobBytes);
    for (uint32_t i = 0; i < count; ++i) {
        NMessage m;
        readMessage(in, m, &budget);
        batch.push_back(m);
    }
    messages.insert(messages.end(), batch.begin(), batch.end());
}

void sendMessages(const MessageList& messages, Connection& connection) {
    ulk::bbuffer buffer;
    composeBatch(messages, buffer);
    connection.writeAll(buffer.bytes().data(), buffer.bytes().size());
}

void receiveMessages(Connection& connection, MessageList& messages, uint32_t maxMessages, uint32_t maxBlobBytes) {
    readBatch(connection, messages, maxMessages, maxBlobBytes);
}

}  // namespace zorvan
