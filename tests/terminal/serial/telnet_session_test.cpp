/*
 * Feeds hand-built byte strings to a TelnetSession and compares two results: the data it hands on
 * and the bytes it queues as answers. The fixture keeps one session for a whole test, so binary
 * mode or a half-read command carries over from call to call. Tests that run a table of cases
 * build a fresh session per row instead. Malformed, overlong and oddly cut input is covered too,
 * because protocol bytes must not turn up in the data.
 */
#include "terminal/serial/telnet_session.h"

#include <gtest/gtest.h>

#include <string>

namespace dorv {
namespace {

// Telnet bytes by name.
constexpr char IAC = '\xFF', DONT = '\xFE', DO = '\xFD', WONT = '\xFC', WILL = '\xFB', SB = '\xFA', SE = '\xF0';
constexpr char BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, NEW_ENVIRON = 39, LINEMODE = 34;

// Takes a list so that zero bytes count. A plain literal turned into a std::string would end at
// the first one, and BINARY is 0.
std::string s(std::initializer_list<char> bytes) { return std::string(bytes); }

struct Session : ::testing::Test {
  TelnetSession telnet;
  // Returns the data alone. Answers the session produces meanwhile stay in telnet until out()
  // takes them.
  std::string in(const std::string& bytes) {
    std::vector<uint8_t> data;
    telnet.receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), data);
    return std::string(data.begin(), data.end());
  }
  // Empties the buffer while reading it, so the next call sees just what was added since.
  std::string out() { return std::exchange(telnet.outgoing(), {}); }
  void send(const std::string& bytes) {
    telnet.send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
};

TEST_F(Session, NegotiationAnswers) {
  struct Case {
    std::string server;
    std::string answer;
  };
  // The NAWS row expects the size right behind the agreement, as two 16-bit numbers with the high
  // byte first: 0, 80 is 80 columns and 0, 24 is 24 rows.
  const Case cases[] = {
      {s({IAC, WILL, ECHO}), s({IAC, DO, ECHO})},
      {s({IAC, DO, ECHO}), s({IAC, WONT, ECHO})},
      {s({IAC, WILL, SGA}), s({IAC, DO, SGA})},
      {s({IAC, DO, SGA}), s({IAC, WILL, SGA})},
      {s({IAC, WILL, BINARY}), s({IAC, DO, BINARY})},
      {s({IAC, DO, BINARY}), s({IAC, WILL, BINARY})},
      {s({IAC, DO, TTYPE}), s({IAC, WILL, TTYPE})},
      {s({IAC, SB, TTYPE, 1, IAC, SE}), s({IAC, SB, TTYPE, 0}) + "ANSI" + s({IAC, SE})},
      {s({IAC, DO, NAWS}), s({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE})},
      {s({IAC, DO, NEW_ENVIRON}), s({IAC, WONT, NEW_ENVIRON})},
      {s({IAC, WILL, LINEMODE}), s({IAC, DONT, LINEMODE})},
      {s({IAC, DO, LINEMODE}), s({IAC, WONT, LINEMODE})},
  };
  for (const Case& c : cases) {
    // A shared session would carry options agreed in one row into the next, where they could
    // change the answer.
    TelnetSession fresh;
    std::vector<uint8_t> data;
    fresh.receive(reinterpret_cast<const uint8_t*>(c.server.data()), c.server.size(), data);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(fresh.outgoing(), c.answer) << testing::PrintToString(c.server);
  }
}

TEST_F(Session, IacIsEscapedBothWays) {
  EXPECT_EQ(in(s({'a', IAC, IAC, 'b'})), s({'a', IAC, 'b'}));
  send(s({'x', IAC, 'y'}));
  EXPECT_EQ(out(), s({'x', IAC, IAC, 'y'}));
}

TEST_F(Session, CrNulOutsideBinaryMode) {
  send("a\rb");
  EXPECT_EQ(out(), s({'a', '\r', 0, 'b'}));
  // A NUL is dropped when it directly follows CR. The last one here follows LF, so it is data and
  // stays.
  EXPECT_EQ(in(s({'x', '\r', 0, 'y', '\r', '\n', 0})), s({'x', '\r', 'y', '\r', '\n', 0}));
  // A CR NUL split between two reads is still CR.
  EXPECT_EQ(in("z\r"), "z\r");
  EXPECT_EQ(in(s({0, 'w'})), "w");
}

TEST_F(Session, BinaryModeSendsAndKeepsCrNul) {
  in(s({IAC, DO, BINARY, IAC, WILL, BINARY}));
  EXPECT_TRUE(telnet.binarySend());
  EXPECT_TRUE(telnet.binaryReceive());
  // Discards the negotiation answers, which would otherwise stand in front of the sent text in the
  // next comparison.
  out();
  send("a\rb");
  EXPECT_EQ(out(), "a\rb");
  EXPECT_EQ(in(s({'\r', 0})), s({'\r', 0}));
  // WONT ends binary mode for the receiving direction, so the two bytes that passed whole above
  // now lose their NUL.
  in(s({IAC, WONT, BINARY}));
  EXPECT_FALSE(telnet.binaryReceive());
  EXPECT_EQ(in(s({'\r', 0})), "\r");
}

TEST_F(Session, MalformedSequencesStayOutOfTheData) {
  struct Case {
    std::string server;
    std::string data;
  };
  const Case cases[] = {
      {s({'a', IAC}), "a"},                            // truncated command
      {s({'b', IAC, SB}), "b"},                        // truncated subnegotiation
      {s({'c', IAC, SB, TTYPE, 1, 'x', 'y'}), "c"},    // never ended
      {s({IAC, '\x01', 'd'}), "d"},                    // unknown command
      {s({IAC, SB, TTYPE, IAC, '\x01', IAC, SE, 'e'}), "e"},
      {s({IAC, SB, NAWS, IAC, SE, 'f'}), "f"},
      {s({IAC, SB, TTYPE, IAC, SE, 'g'}), "g"},        // TTYPE without a command
  };
  for (const Case& c : cases) {
    TelnetSession fresh;
    std::vector<uint8_t> data;
    fresh.receive(reinterpret_cast<const uint8_t*>(c.server.data()), c.server.size(), data);
    EXPECT_EQ(std::string(data.begin(), data.end()), c.data) << testing::PrintToString(c.server);
  }
}

TEST_F(Session, AnOverlongSubnegotiationStaysOutOfTheData) {
  // The block is 100,008 bytes long, so the cut at 50,000 falls among the q's. The doubled IAC
  // near the end is an escaped byte of content; the IAC SE after it is the real end.
  std::string sb = s({IAC, SB, TTYPE, 0}) + std::string(100'000, 'q') + s({IAC, IAC, IAC, SE});
  EXPECT_EQ(in(sb.substr(0, 50'000)), "");
  EXPECT_EQ(in(sb.substr(50'000) + "after"), "after");
  EXPECT_EQ(in(s({IAC, SB, TTYPE, 1, IAC, SE})), "");  // and the next one is understood
  // Exactly one answer is expected, so the overlong block must not have queued one of its own.
  EXPECT_EQ(out(), s({IAC, SB, TTYPE, 0}) + "ANSI" + s({IAC, SE}));
}

TEST_F(Session, CompressionThatWasNeverAgreedIsNotStarted) {
  EXPECT_EQ(in(s({IAC, SB, 86, IAC, SE}) + "plain text"), "plain text");
  EXPECT_EQ(in(s({IAC, WILL, 86})), "");
  // Nothing was taken from the buffer before, so this also shows that the unagreed subnegotiation
  // got no answer. The refusal is DONT.
  EXPECT_EQ(out(), s({IAC, '\xFE', 86}));
}

TEST_F(Session, DataDoesNotDependOnHowReadsAreCut) {
  std::string stream = s({'a', IAC, IAC, '\r', 0, IAC, SB, TTYPE, 1, IAC, IAC, IAC, SE, 'b', IAC, WILL,
                          ECHO, '\r', 0, 'c', IAC, SB, NAWS, 'x', IAC, 'y', 'd', IAC, SE, 'e'});
  TelnetSession whole;
  std::vector<uint8_t> expected;
  whole.receive(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), expected);
  // IAC y inside a subnegotiation ends it (y is taken as a command), so d is data.
  EXPECT_EQ(std::string(expected.begin(), expected.end()), s({'a', IAC, '\r', 'b', '\r', 'c', 'd', 'e'}));
  // The stream has 30 bytes, so this tries 29 cuts, including those between IAC and its command
  // and between CR and NUL.
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    TelnetSession pieces;
    std::vector<uint8_t> got;
    pieces.receive(reinterpret_cast<const uint8_t*>(stream.data()), cut, got);
    pieces.receive(reinterpret_cast<const uint8_t*>(stream.data()) + cut, stream.size() - cut, got);
    EXPECT_EQ(got, expected) << "cut at " << cut;
  }
}

TEST_F(Session, SubnegotiationsInsideSubnegotiationsLeakNothing) {
  // Found by fuzzing: read three bytes at a time, the library let "IAC SB" through as
  // data.
  std::string stream = s({IAC, SB, 36, 0, 0, IAC, SB, SB, 'V', SE, IAC, SB, 36, 0, IAC, SB});
  std::string got;
  // 16 bytes make five reads of three and one of a single byte. Two of the inner IAC SB pairs are
  // split between reads this way.
  for (size_t at = 0; at < stream.size(); at += 3) got += in(stream.substr(at, 3));
  EXPECT_EQ(got, "");
  // The stream above ended with an open IAC SB; these bytes complete it, and z shows that the
  // session is back to passing data.
  EXPECT_EQ(in(s({TTYPE, 0, IAC, SE, 'z'})), "z");
}

}  // namespace
}  // namespace dorv
