#pragma once
// What an observed component writes on the controlling client and reads on every other one. The
// same call serves both directions: `Serialize(health)` sends the field when writing and fills it
// when reading, so the two sides cannot drift apart.
#include "platform/net/View.h"

namespace multiplayer {

class NetworkStream {
public:
    explicit NetworkStream(net::StreamWriter& writer) : writer_(&writer) {}
    explicit NetworkStream(net::StreamReader& reader) : reader_(&reader) {}

    bool isWriting() const { return writer_ != nullptr; }
    bool isReading() const { return reader_ != nullptr; }

    // Writing only; ignored while reading.
    void SendNext(net::Value v) {
        if (writer_) writer_->SendNext(std::move(v));
    }
    // Reading only: the next value, a null value past the end (and while writing).
    const net::Value& ReceiveNext();
    // The next value as T; net::InvalidCastError when it has another type or is missing.
    template <typename T>
    const T& Next() {
        return ReceiveNext().Get<T>();
    }
    template <typename T>
    void Serialize(T& value) {
        if (writer_)
            writer_->SendNext(net::Value(value));
        else
            value = Next<T>();
    }
    size_t Count() const;

private:
    net::StreamWriter* writer_ = nullptr;
    net::StreamReader* reader_ = nullptr;
};

}  // namespace multiplayer
