// Slow to compile, so for .cpp files only.
#pragma once

// g++ warns that ThreadSanitizer does not follow the fences of Asio's scheduler, which is never run here.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wtsan"
#endif
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#pragma GCC diagnostic pop

#include <functional>
#include <span>
#include <string_view>

namespace vemra {

// Lets Beast's blocking operations run over our own cancellable reads and writes. What those throw passes through.
class BeastStream {
 public:
  using executor_type = boost::asio::io_context::executor_type;
  using ErrorCode = boost::system::error_code;
  // Gives zero at the end of the stream.
  using Read = std::function<size_t(std::span<char>)>;
  using Write = std::function<void(std::string_view)>;

  BeastStream(Read read, Write write) : read_(std::move(read)), write_(std::move(write)) {}

  executor_type get_executor() { return context_.get_executor(); }

  template <typename Buffers>
  size_t read_some(const Buffers& buffers, ErrorCode& failure) {
    failure = {};
    for (const boost::asio::mutable_buffer buffer : boost::beast::buffers_range_ref(buffers)) {
      if (buffer.size() == 0) continue;
      const size_t count = read_({static_cast<char*>(buffer.data()), buffer.size()});
      if (count == 0) failure = boost::asio::error::eof;
      return count;
    }
    return 0;
  }

  template <typename Buffers>
  size_t write_some(const Buffers& buffers, ErrorCode& failure) {
    failure = {};
    for (const boost::asio::const_buffer buffer : boost::beast::buffers_range_ref(buffers)) {
      write_({static_cast<const char*>(buffer.data()), buffer.size()});
    }
    return boost::asio::buffer_size(buffers);
  }

  // Beast checks that these exist, and calls only the forms above.
  template <typename Buffers>
  size_t read_some(const Buffers& buffers);
  template <typename Buffers>
  size_t write_some(const Buffers& buffers);

  // The socket is closed by its owner.
  friend void teardown(boost::beast::role_type, BeastStream&, ErrorCode& failure) { failure = {}; }

 private:
  boost::asio::io_context context_;
  Read read_;
  Write write_;
};

// Without compression, which would only cost time.
using BeastWebSocket = boost::beast::websocket::stream<BeastStream, false>;

}  // namespace vemra
