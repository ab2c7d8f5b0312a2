// The codec: typed values survive the trip, and no input, however broken, gets past the decoder.
#include <gtest/gtest.h>

#include <random>

#include "platform/net/server/Sha256.h"
#include "platform/net/wire/BuildVersion.h"
#include "platform/net/wire/Protocol.h"
#include "platform/net/wire/WireCodec.h"

namespace net {
namespace {

// Writes one bare value with no message header and reads it back. AtEnd catches a reader that
// takes fewer bytes than the writer put down. The checks here don't stop the run: after a failed
// read the caller compares whatever `out` holds and reports that too.
Value RoundTrip(const Value& v) {
    Bytes b;
    WireWriter(b).WriteValue(v);
    WireReader r(b);
    Value out;
    EXPECT_TRUE(r.ReadValue(out)) << r.error();
    EXPECT_TRUE(r.AtEnd());
    return out;
}

TEST(WireValues, EveryTypeKeepsItsTypeAndValue) {
    // Several values sit where a narrower or careless encoding would lose them. 1 << 40, for one,
    // would become 0 if it were cut to 32 bits, and the byte string starts with a 0 that must not
    // end it.
    const Value values[] = {
        Value(),
        Value(true),
        Value(uint8_t(239)),
        Value(int16_t(-32750)),
        Value(int32_t(-1)),
        Value(int64_t(1) << 40),
        Value(-0.0f),
        Value(std::numeric_limits<float>::infinity()),
        Value(1.0 / 3.0),
        Value("玩家 héllo"),
        Value(Bytes{0, 255, 7}),
        Value(engine::Vector3(1.234f, 0, -700)),
        Value(engine::Quaternion(0, 0.7071f, 0, 0.7071f)),
        Value(ValueArray{Value(int32_t(4)), Value(ValueArray{Value("nested")})}),
        // The small maps the game sends: 8-bit slot keys and 16-bit item ids to 8-bit values.
        Value(ValueMap{{Value(uint8_t(10)), Value(uint8_t(3))}, {Value(int16_t(512)), Value(uint8_t(0))}}),
    };
    for (const auto& v : values) {
        const Value back = RoundTrip(v);
        EXPECT_EQ(back.type(), v.type()) << v.ToString();
        EXPECT_EQ(back, v) << v.ToString();
    }
    // NaN keeps its bits too, and an 8-bit 1 is not a 32-bit 1.
    const Value nan = RoundTrip(Value(std::numeric_limits<float>::quiet_NaN()));
    // A NaN is unequal to itself in ordinary float comparison, so it stays out of the equality
    // loop above and is tested with isnan.
    EXPECT_TRUE(std::isnan(nan.Get<float>()));
    EXPECT_NE(Value(uint8_t(1)), Value(int32_t(1)));
}

TEST(WireValues, ReadingTheWrongTypeIsAnErrorTheReaderSurvives) {
    const Value v(int16_t(5));
    // Two ways to ask for a type: TryGet answers a mismatch with a null pointer, Get throws
    // InvalidCastError. 5 would fit in a uint8_t, but the stored type decides, not the number.
    EXPECT_EQ(v.TryGet<uint8_t>(), nullptr);
    EXPECT_THROW(v.Get<uint8_t>(), InvalidCastError);
    EXPECT_EQ(v.Get<int16_t>(), 5);
    Properties props{{"s", Value(int32_t(3))}};
    // The key exists and its 3 would fit in 8 bits, yet the result is empty: GetTyped doesn't
    // convert between integer widths.
    EXPECT_FALSE(GetTyped<uint8_t>(props, "s"));
    EXPECT_EQ(GetTyped<int32_t>(props, "s"), 3);
}

// Every message kind, so the malformed-input sweep below starts from each of them.
std::vector<Message> SampleMessages() {
    CreateRoomMsg create;
    create.name = "room";
    create.maxPlayers = 8;
    create.props = {{"m", Value(uint8_t(2))}, {"p", Value("")}};
    create.lobbyKeys = {"m", "p"};
    InstantiateMsg inst;
    inst.viewId = 100001;
    inst.templateName = "Actor";
    inst.data = {Value(true), Value("name"), Value(uint8_t(3))};
    RpcMsg rpc;
    rpc.viewId = 7;
    rpc.method = "ShootAnimRPC";
    rpc.target = RpcTarget::OthersBuffered;
    rpc.args = {Value(int32_t(12))};
    StreamMsg stream;
    // The second entry has no values, so the samples also cover a stream entry with nothing after
    // its view id.
    stream.entries = {{100001, {Value(uint8_t(0x21)), Value(uint8_t(0))}}, {5, {}}};
    JoinedRoomMsg joined;
    joined.name = "room";
    joined.players = {PlayerRecord{1, "1000001", "host", {{"t", Value(int32_t(1))}}},
                      PlayerRecord{2, "1000002", "guest", {}, 40, true}};
    RoomListMsg list;
    list.rooms = {RoomListEntry{"room", true, true, false, 3, 8, {{"v", Value(int16_t(40))}}}};
    SetRoomPropsMsg props;
    props.open = false;
    // PlayerUpdatedMsg is listed twice, once with its string set and once with only its last flag,
    // so optional fields are encoded both present and absent.
    return {HelloMsg{"1", net::BuildGameVersion(), "me", ""},
            PingMsg{1.5},
            create,
            JoinRoomMsg{"room", "pw"},
            JoinRandomMsg{{{"g", Value(uint8_t(1))}}, 0},
            props,
            SetPlayerPropsMsg{1, {{"p", Value(12.5f)}}},
            inst,
            DestroyMsg{0, 5},
            rpc,
            stream,
            WelcomeMsg{"1000001", 3.0, "local", "tok"},
            joined,
            list,
            OpFailedMsg{RoomOp::Join, kGameFull, "full"},
            PlayerUpdatedMsg{2, std::string("n"), {}, std::nullopt, std::nullopt},
            PlayerUpdatedMsg{2, std::nullopt, {}, std::nullopt, true},
            GoodbyeMsg{DisconnectCause::KickedByMaster, "bye"},
            CloseConnectionMsg{2, 60}};
}

TEST(WireMessages, EncodeDecodeRoundTrip) {
    for (const auto& m : SampleMessages()) {
        const Bytes b = Encode(m);
        auto r = Decode(b);
        ASSERT_TRUE(r.ok()) << MsgTypeName(uint8_t(TypeOf(m))) << ": " << r.error;
        // Comparing re-encoded bytes needs no equality operator on the message types, and a field
        // dropped or swapped while decoding shows up as a difference.
        EXPECT_EQ(Encode(*r.message), b);  // same fields, same order
    }
}

TEST(WireMessages, MalformedInputIsAnErrorNeverACrash) {
    for (const auto& m : SampleMessages()) {
        const Bytes good = Encode(m);
        // Every truncation of a valid message is refused with a reason.
        for (size_t n = 0; n < good.size(); ++n) {
            // The cuts start at length 0, so they also fall inside the two leading bytes, version
            // and type. The message name is taken from `good`, which is whole, since a short cut
            // has no type byte to read.
            auto r = Decode(std::span(good.data(), n));
            EXPECT_FALSE(r.ok()) << MsgTypeName(good[1]) << " cut at " << n;
            EXPECT_FALSE(r.error.empty());
        }
        // A decoder that stopped after the last field it knows would accept this one, so decoding
        // must also use up the whole input.
        Bytes longer = good;
        longer.push_back(0);
        EXPECT_FALSE(Decode(longer).ok()) << "trailing byte accepted";
    }
    // Each row is well formed up to the one spot it is named for, so the decoder gets as far as
    // that check. In UTF-8, c0 80 is an overlong form of U+0000 and ed a0 80 would be the
    // surrogate U+D800; neither is allowed.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"wrong version", {9, uint8_t(MsgType::Ping), 7, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"unknown type", {kProtocolVersion, 200}},
        {"unknown value tag", {kProtocolVersion, uint8_t(MsgType::Ping), 99}},
        {"bool out of range", {kProtocolVersion, uint8_t(MsgType::LeaveRoom), 1, 2}},
        {"field of the wrong type",
         {kProtocolVersion, uint8_t(MsgType::Ping), uint8_t(ValueType::Float), 0, 0, 0, 0}},
        {"overlong length prefix",
         {kProtocolVersion, uint8_t(MsgType::SetNickname), 8, 0xff, 0xff, 0xff, 0xff, 0xff, 1}},
        {"string not UTF-8", {kProtocolVersion, uint8_t(MsgType::SetNickname), 8, 2, 0xc0, 0x80}},
        {"surrogate in UTF-8", {kProtocolVersion, uint8_t(MsgType::SetNickname), 8, 3, 0xed, 0xa0, 0x80}},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(Decode(bytes).ok()) << what;

    // A count larger than the bytes left is refused before anything is allocated for it.
    const Bytes hugeCount = {uint8_t(ValueType::Array), 0xff, 0xff, 0xff, 0xff, 0x0f, 0};
    // The value is read without a message around it. Taken seven bits a byte, ff ff ff ff 0f is a
    // count of 4294967295, while one byte is left.
    WireReader countReader(hugeCount);
    Value ignored;
    EXPECT_FALSE(countReader.ReadValue(ignored));
    // Reading element by element would also fail once the bytes ran out, so the reason is checked
    // to show that the count itself was refused.
    EXPECT_NE(countReader.error().find("count"), std::string::npos);

    // Nesting beyond the limit is refused instead of recursing without end.
    Bytes nested;
    // Each pair opens an array of one element, and the next pair is that element: 1000 levels in
    // 2000 bytes. The innermost array has no element, so the read would fail even without a limit;
    // that is why the reason is checked for "deep" below.
    for (int i = 0; i < 1000; ++i) nested.insert(nested.end(), {uint8_t(ValueType::Array), 1});
    WireReader r(nested);
    Value v;
    EXPECT_FALSE(r.ReadValue(v));
    EXPECT_NE(r.error().find("deep"), std::string::npos);

    // Random garbage and random corruption of valid messages: any outcome but a crash.
    std::mt19937 rng(7);
    // The generator has a fixed seed, so each run makes the same broken inputs and a failure can
    // be repeated.
    const auto samples = SampleMessages();
    for (int i = 0; i < 20000; ++i) {
        Bytes b = Encode(samples[i % samples.size()]);
        // One input in three becomes 0 to 63 random bytes, which seldom get past the header. The
        // others keep most of a valid message, so the damage reaches deeper into the decoder.
        if (i % 3 == 0) {
            b.resize(rng() % 64);
            for (auto& x : b) x = uint8_t(rng());
        } else {
            // The bound is drawn again on each pass. The first pass always runs and k = 4 never
            // does, so one to four writes happen. A write may repeat a position or put back the
            // same value, which is why the result may still be valid.
            for (int k = 0; k < 1 + int(rng() % 4); ++k) b[rng() % b.size()] = uint8_t(rng());
        }
        auto res = Decode(b);
        EXPECT_TRUE(res.ok() || !res.error.empty());
    }
}

// The relay reads a stream without building its values: it must refuse exactly what the decoder
// refuses, with the same reason, and pass on what the decoder would read.
TEST(WireMessages, TheRelaysReadingOfAStreamChecksWhatTheDecoderChecks) {
    // The entries hold plain values, no values at all, and arrays and a map with values inside, so
    // a reader that only steps over values has to find the end of each form.
    StreamMsg full;
    full.sender = 3;
    full.serverTime = 12.5;
    full.entries = {
        {300001,
         {Value(), Value(true), Value(uint8_t(9)), Value(int16_t(-2)), Value(int32_t(7)),
          Value(int64_t(1) << 40), Value(1.5f), Value(2.25), Value("h\xc3\xa9llo"), Value(Bytes{0, 1, 2}),
          Value(engine::Vector3(1, 2, 3)), Value(engine::Quaternion::identity)}},
        {5, {}},
        {300002,
         {Value(ValueArray{Value(ValueArray{Value(uint8_t(1))}), Value("x")}),
          Value(ValueMap{{Value("k"), Value(int32_t(4))}, {Value(uint8_t(1)), Value()}})}},
    };
    StreamMsg one;
    one.entries = {{100001, {Value(int64_t(99)), Value(std::string(48, 'x'))}}};
    // Decode and the relay's reading agree on `b`; where it holds, what the relay sends on reads
    // back as the message itself, stamped.
    StreamRelay relay;
    // Decodes `b` both ways and compares the verdicts. The relay object is shared by all calls, so
    // entries left from an earlier stream would show as a wrong count. An ASSERT leaves only this
    // lambda, and the sweep goes on with the next input.
    const auto agree = [&](const Bytes& b, const std::string& what) {
        const DecodeResult d = Decode(b);
        ASSERT_TRUE(IsStream(b)) << what;
        const std::string err = DecodeStream(b, relay);
        ASSERT_EQ(d.ok(), err.empty()) << what << ": " << (d.ok() ? err : d.error);
        if (!d.ok()) {
            EXPECT_EQ(err, d.error) << what;
            return;
        }
        auto m = std::get<StreamMsg>(*d.message);
        ASSERT_EQ(relay.entries.size(), m.entries.size()) << what;
        for (size_t i = 0; i < m.entries.size(); ++i) EXPECT_EQ(relay.entries[i].viewId, m.entries[i].viewId);
        // Both sides get the same new header values. The flag is the reverse of what the message
        // held, so a relay that passed on the old header would be caught.
        relay.sender = m.sender = 7;
        relay.serverTime = m.serverTime = 99.5;
        relay.reliable = m.reliable = !m.reliable;
        Bytes sent;
        EncodeStream(relay, sent);
        const DecodeResult back = Decode(sent);
        ASSERT_TRUE(back.ok()) << what << ": " << back.error;
        // The relay's bytes are decoded before they are compared, so the test asks for the same
        // message and not for the same bytes. Same bytes are asked for only below, for streams
        // that Encode itself made.
        EXPECT_EQ(Encode(*back.message), Encode(m)) << what;
    };
    std::mt19937 rng(11);
    for (const StreamMsg& m : {full, one, StreamMsg{}}) {
        const Bytes good = Encode(m);
        agree(good, "as encoded");
        Bytes sent;
        ASSERT_TRUE(DecodeStream(good, relay).empty());
        // Puts the message's own header values into the shared relay, where `agree` left its
        // stamps; otherwise the bytes could not match `good`.
        relay.sender = m.sender, relay.serverTime = m.serverTime, relay.reliable = m.reliable;
        EncodeStream(relay, sent);
        EXPECT_EQ(sent, good) << "a stream passed on unchanged is the same bytes";
        // The cuts start at 2 because `agree` asserts IsStream, which needs the version and type
        // bytes intact.
        for (size_t n = 2; n < good.size(); ++n) agree(Bytes(good.begin(), good.begin() + long(n)), "cut");
        Bytes longer = good;
        longer.push_back(0);
        agree(longer, "trailing byte");
        // Every byte past the header, set to values that break tags, counts, lengths and UTF-8.
        for (size_t i = 2; i < good.size(); ++i)
            for (uint8_t x : {0x00, 0x01, 0x02, 0x0c, 0x0d, 0x7f, 0x80, 0xc0, 0xed, 0xff}) {
                // A fresh copy for each value, so exactly one position can differ from the valid
                // stream.
                Bytes b = good;
                b[i] = x;
                agree(b, "byte " + std::to_string(i) + " set to " + std::to_string(x));
            }
        for (int k = 0; k < 3000; ++k) {
            Bytes b = good;
            // Positions run from 2 to size - 1, which leaves the header alone. The remainder needs
            // a message longer than two bytes.
            for (int j = 0; j < 1 + int(rng() % 4); ++j) b[2 + rng() % (b.size() - 2)] = uint8_t(rng());
            agree(b, "corrupted");
        }
    }
    // Nesting past the limit, in a stream's values.
    StreamMsg shallow;
    shallow.entries = {{100001, {}}};
    Bytes deep = Encode(shallow);
    // The only entry has no values, so the last encoded byte is its value count, 0. Setting it to
    // 1 announces one value, and the arrays appended next become that value.
    deep.back() = 1;  // its values: one, arrays within arrays past the limit
    for (int i = 0; i < 20; ++i) deep.insert(deep.end(), {uint8_t(ValueType::Array), 1});
    // The Null fills the innermost of the 20 arrays, so the stream is complete and only its depth
    // can get it refused.
    deep.push_back(uint8_t(ValueType::Null));
    agree(deep, "nested");
    EXPECT_NE(DecodeStream(deep, relay).find("deep"), std::string::npos) << DecodeStream(deep, relay);
}

// Builds the packets a run of messages makes, then splits and decodes them all back.
std::vector<Bytes> Packets(const std::vector<Message>& messages) {
    std::vector<Bytes> packets;
    PacketBuilder builder;
    // Each packet is copied out of its span, so the result doesn't depend on how long the builder
    // keeps its buffer.
    auto send = [&](std::span<const uint8_t> p) { packets.emplace_back(p.begin(), p.end()); };
    for (const auto& m : messages) builder.Add(Encode(m), send);
    // Sends what the builder still holds; without it the last messages of the run would be
    // missing.
    builder.Flush(send);
    return packets;
}

TEST(WireBundles, MessagesTravelTogetherInOrderWithinTheSizeLimit) {
    // One message goes as itself, so a peer that never bundles reads it unchanged.
    const auto single = Packets({PingMsg{1.5}});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], Encode(PingMsg{1.5}));

    std::vector<Message> many;
    for (int i = 0; i < 200; ++i) many.push_back(SetNicknameMsg{"player " + std::to_string(i)});
    many.push_back(SampleMessages()[0]);
    const auto packets = Packets(many);
    // Makes sure the run really was split, or the size check below would prove nothing about the
    // limit.
    EXPECT_GT(packets.size(), 1u);
    std::vector<Bytes> back;
    for (const auto& p : packets) {
        EXPECT_LE(p.size(), kBundleBytes);
        std::vector<std::span<const uint8_t>> parts;
        // An empty string means success; otherwise the returned text is the reason.
        ASSERT_EQ(SplitPacket(p, parts), "");
        for (auto part : parts) back.emplace_back(part.begin(), part.end());
    }
    ASSERT_EQ(back.size(), many.size());
    for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(back[i], Encode(many[i])) << "message " << i;

    // A message larger than a bundle still goes, alone.
    const auto big = Packets({PingMsg{1}, SetNicknameMsg{std::string(kBundleBytes, 'n')}, PingMsg{2}});
    // The nickname alone is kBundleBytes long, so its message can't fit in a bundle. The first
    // ping has to leave before it and the second after it to keep the order, which makes three
    // packets.
    ASSERT_EQ(big.size(), 3u);
    EXPECT_EQ(big[1], Encode(SetNicknameMsg{std::string(kBundleBytes, 'n')}));
}

TEST(WireBundles, MalformedBundlesGiveAReasonAndNoParts) {
    const Bytes ping = Encode(PingMsg{1});
    // Puts chosen bytes around a valid ping, so that only the framing is broken.
    auto bundle = [](std::initializer_list<uint8_t> head, const Bytes& middle,
                     std::initializer_list<uint8_t> tail) {
        Bytes b(head);
        b.insert(b.end(), middle.begin(), middle.end());
        b.insert(b.end(), tail);
        return b;
    };
    // With a ping of 11 bytes, "part past the end" announces 12 where 11 follow, and the inner
    // bundle is 13: its tag, a length byte and the ping. The ping is short enough for its length
    // to fit in one byte.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty bundle", {kBundleTag}},
        {"empty part", bundle({kBundleTag, uint8_t(ping.size())}, ping, {0})},
        {"part past the end", bundle({kBundleTag, uint8_t(ping.size() + 1)}, ping, {})},
        {"cut length", {kBundleTag, 0x80}},
        {"bundle inside a bundle",
         bundle({kBundleTag, uint8_t(ping.size() + 2), kBundleTag, uint8_t(ping.size())}, ping, {})},
    };
    for (const auto& [what, bytes] : cases) {
        std::vector<std::span<const uint8_t>> parts;
        EXPECT_NE(SplitPacket(bytes, parts), "") << what;
        // The "empty part" row has a good ping before the broken part. It must not be handed out
        // either, or a caller could act on half a bundle.
        EXPECT_TRUE(parts.empty()) << what;
    }
}

TEST(PasswordHashing, Sha256KnownVectorsAndSaltedMatches) {
    auto hex = [](const Sha256::Digest& d) {
        std::string s;
        // The high four bits come first, then the low four: 0xe3 becomes "e3".
        for (auto b : d) s += "0123456789abcdef"[b >> 4], s += "0123456789abcdef"[b & 15];
        return s;
    };
    EXPECT_EQ(hex(Sha256::Hash("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(Sha256::Hash("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 1000 bytes are 15 full blocks of 64 and 40 over, so this one also covers carrying state from
    // block to block, which the two short inputs don't.
    EXPECT_EQ(hex(Sha256::Hash(std::string(1000, 'a'))),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
    const auto a = PasswordHash::Create("secret");
    EXPECT_TRUE(a.Matches("secret"));
    EXPECT_FALSE(a.Matches("Secret"));
    EXPECT_FALSE(a.Matches(""));
}

}  // namespace
}  // namespace net
