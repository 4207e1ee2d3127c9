#pragma once
#include <cstdint>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/bstream.h"
#include "zorvan/core/NMessage.h"

namespace zorvan {

class Connection;

typedef std::vector<NMessage> MessageList;

// Protocol number carried by every batch's greeting line.
constexpr int32_t kProtocolVersion = 104;

// Bounds on what a peer can make a reader hold. A legitimate batch carries a
// round's worth of messages and at most one snapshot.
constexpr uint32_t kMaxBatchMessages = 1u << 16;
constexpr uint32_t kMaxBlobBytes = 64u << 20;  // all STATE blobs of one batch
// Largest input delay a DELAY or START may set (ten seconds of frames):
// every stream is padded with that many words.
constexpr int32_t kMaxInputDelay = 600;
// Longest greeting line accepted ("zorvan 104" is ten bytes).
constexpr std::size_t kMaxGreetingBytes = 64;

// Exactly 64 bytes of a text field.
void writeText64(ulk::bostream& out, const uint8_t* field);
bool readText64(ulk::bistream& in, uint8_t* field);

// One message in its wire form. readMessage raises NetworkError: "protocol
// error" for a type outside 1..17, a blob over the bound or a short record
// of a memory stream, the connection's own error for a failed connection.
// blobBudget, when given, is what STATE blobs may still take and is lowered.
void writeMessage(ulk::bostream& out, const NMessage& message);
void readMessage(ulk::bistream& in, NMessage& message, uint32_t* blobBudget = nullptr);

// A whole batch: greeting line, count, messages.
void composeBatch(const MessageList& messages, ulk::bbuffer& out);
// Reads one batch and appends its messages to the list; on an error the
// list is left as it was. "protocol error" for a greeting that does not
// read as "zorvan %d" or a count over the bound, "version not matched" for
// another protocol number. A count over maxMessages or a STATE blob over
// maxBlobBytes (all blobs of the batch together) is refused at its header.
void readBatch(ulk::bistream& in, MessageList& messages, uint32_t maxMessages = kMaxBatchMessages,
               uint32_t maxBlobBytes = kMaxBlobBytes);

// The batch composed in memory, then written in one piece.
void sendMessages(const MessageList& messages, Connection& connection);
void receiveMessages(Connection& connection, MessageList& messages, uint32_t maxMessages = kMaxBatchMessages,
                     uint32_t maxBlobBytes = kMaxBlobBytes);

}  // namespace zorvan
