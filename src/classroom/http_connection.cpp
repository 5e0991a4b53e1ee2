/*
 * Carries HTTP requests from accepted sockets to the routes and the answers back. Connections
 * starts a Connection for each socket, which goes round a loop: wait for bytes, read headers, read
 * body, answer on a worker thread, write, wait again. Each pending operation holds a shared_ptr to
 * its Connection while the list holds weak ones, so a connection ends when it starts nothing
 * further. The list has no lock, so add and stop must not run at the same time.
 */
#include "classroom/http_connection.hpp"

#include "classroom/http_replies.hpp"
#include "classroom/network_addresses.hpp"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace tovek::classroom {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {
// The answer to an oversized header names 16 KiB in words, so the two have to change together.
constexpr std::uint32_t largest_header = 16 * 1024;
// The whole of one request, headers and body: from its first byte, or from the connection
// for its first request. A client that trickles is cut off at the end of it.
constexpr auto request_deadline = 5s;
// Between the requests of one connection.
constexpr auto keep_alive_idle = 2s;
// A client that takes nothing of an answer for this long is cut off.
constexpr auto write_stall = 10s;
// After a refusal, what the client still sends is read and dropped for at most this long, so
// that it sees the answer rather than a reset connection.
constexpr auto linger = 2s;
// Bounds the memory a download uses, whatever the size of the file.
constexpr std::size_t file_piece = 64 * 1024;

// Inline scripts and styles are blocked by this, so pages have to load them from the server's own
// files. 'wasm-unsafe-eval' lets a page compile WebAssembly without allowing eval.
const char* const security_policy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self' data: blob:; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'self'";

// Every error of the HTTP parser shares one category, fetched here through bad_method. The two
// left out mean that the client stopped sending, so there is nobody to answer.
bool is_parse_error(const beast::error_code& failed) {
    return failed.category() == http::make_error_code(http::error::bad_method).category() &&
           failed != http::error::end_of_stream && failed != http::error::partial_message;
}
} // namespace

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, Connections& all) : stream_(std::move(socket)), all_(all) {
        beast::error_code gone;
        // With the error code passed in, a client that has already gone gives an empty address
        // rather than an exception.
        peer_ = stream_.socket().remote_endpoint(gone).address().to_string();
        peer_address_ = normalised_address(peer_).value_or(peer_);
    }
    ~Connection() {
        // Posted rather than called, so that ended() runs on the stream's executor whichever
        // thread drops the last reference. Only all_ is captured, since this object is gone by
        // then; Connections must therefore outlive it.
        asio::post(stream_.get_executor(), [&all = all_] { all.ended(); });
    }

    // Not part of the constructor, because shared_from_this works only once a shared_ptr owns the
    // object.
    void start() { wait_for_request(); }

    // Closes a connection only while no byte of a request has come. One in the middle of a request
    // still gets its answer, and send then sees stopping_ and does not keep it open.
    void stop_if_waiting() {
        if (waiting_) {
            stream_.close();
        }
    }

  private:
    void wait_for_request() {
        if (all_.stopping_) {
            return close();
        }
        // A parser serves one message only, so each request gets a new one.
        parser_.emplace();
        // What the last request left is cleared, so that a refusal before the headers are parsed
        // is not logged or answered as if it belonged to that request.
        logged_ = LoggedRequest{peer_address_};
        version_ = 11;
        head_ = false;
        parser_->header_limit(largest_header);
        // The route's limit is set once the headers have named the route.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        if (first_) {
            stream_.expires_after(request_deadline);
        }
        // A client may send its next request before the last answer is done. Those bytes are
        // already in the buffer, and waiting for more could wait for nothing.
        if (buffer_.size() > 0) {
            return read_header();
        }
        if (!first_) {
            stream_.expires_after(keep_alive_idle);
        }
        waiting_ = true;
        // Plain bytes are awaited rather than a header, so that the idle time ends at the first
        // byte and waiting_ can tell an idle connection from a busy one.
        stream_.async_read_some(
            buffer_.prepare(4096),
            [self = shared_from_this()](beast::error_code failed, std::size_t got) {
                self->waiting_ = false;
                if (failed) {
                    return self->close();
                }
                self->buffer_.commit(got);
                self->read_header();
            });
    }

    void read_header() {
        // The first request keeps the deadline set at the connection. The deadline is not renewed
        // for the body, so it covers headers and body together.
        if (!first_) {
            stream_.expires_after(request_deadline);
        }
        first_ = false;
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code failed, std::size_t) {
                                    self->on_header(failed);
                                });
    }

    void on_header(beast::error_code failed) {
        if (failed) {
            return refuse_or_close(failed);
        }
        const http::request<http::string_body>& header = parser_->get();
        std::string target(header.target());
        // For "/c/AB?pack=x" this is 5: the path is "/c/AB" and the parameters "pack=x". Without a
        // '?' it is the target's length, and the min below keeps the parameters empty instead of
        // starting past the end.
        std::size_t question = std::min(target.find('?'), target.size());
        request_ = Request();
        request_.method = std::string(header.method_string());
        request_.path = percent_decoded(std::string_view(target).substr(0, question), false);
        request_.params =
            query_params(std::string_view(target).substr(std::min(question + 1, target.size())));
        for (const auto& field : header) {
            request_.headers.emplace_back(std::string(field.name_string()),
                                          std::string(field.value()));
        }
        request_.remote_addr = peer_;
        // Made before the checks below, so that their refusals are logged with the request they
        // belong to, and before request_ is moved to a worker.
        logged_ = all_.log_.logged(request_, target, header.version());
        version_ = header.version();
        head_ = header.method() == http::verb::head;
        keep_ = header.keep_alive();
        // The server never inflates what a stranger sends.
        if (header.count(http::field::content_encoding) > 0) {
            return refuse(415, "The request's body must not be encoded (Content-Encoding).");
        }
        auto coding = header.find(http::field::transfer_encoding);
        // The whole value has to be "chunked", so a list such as "gzip, chunked" is refused as
        // well.
        if (coding != header.end() && !beast::iequals(coding->value(), "chunked")) {
            return refuse(501, "The request's Transfer-Encoding is not understood.");
        }
        largest_body_ = all_.routes_.largest_body(request_.method, request_.path);
        // A declared length over the limit is refused before any of the body is read. A chunked
        // body declares none and counts as 0 here; the parser's own limit stops it as it arrives.
        if (parser_->content_length().value_or(0) > largest_body_) {
            return refuse_or_close(http::error::body_limit);
        }
        parser_->body_limit(largest_body_);
        // Reached only after the checks above, so a client that waits for the go-ahead is refused
        // without sending its body. The handler holds going_on because the write refers to it
        // until it is done.
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            auto going_on = std::make_shared<http::response<http::empty_body>>(
                http::status::continue_, version_);
            return http::async_write(
                stream_, *going_on,
                [self = shared_from_this(), going_on](beast::error_code failed, std::size_t) {
                    return failed ? self->close() : self->read_body();
                });
        }
        read_body();
    }

    void read_body() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code failed, std::size_t) {
                             self->on_body(failed);
                         });
    }

    void on_body(beast::error_code failed) {
        if (failed) {
            return refuse_or_close(failed);
        }
        request_.body = std::move(parser_->get().body());
        // Compared by its start, since a charset may follow the type.
        if (request_.header("Content-Type").starts_with("application/x-www-form-urlencoded")) {
            request_.form = query_params(request_.body);
        }
        // The workers answer; the answer comes back to this thread to be written.
        asio::post(
            all_.workers_, [self = shared_from_this(), request = std::move(request_)]() mutable {
                // Runs on a worker, so a slow answer holds up no other connection's reading or
                // writing. No operation is pending on the stream meanwhile, so its timer does not
                // cut off the work.
                Response response = self->all_.routes_.answer(request);
                // Taken before the call below, whose arguments move `self` away in an order that
                // is not fixed.
                auto executor = self->stream_.get_executor();
                asio::post(executor,
                           [self = std::move(self), response = std::move(response)]() mutable {
                               self->send(std::move(response));
                           });
            });
    }

    // The two limits are parser errors as well, so they are tested first; is_parse_error would
    // answer them with a plain 400.
    void refuse_or_close(const beast::error_code& failed) {
        if (failed == http::error::header_limit) {
            return refuse(431, "The request's headers are over 16 KiB.");
        }
        if (failed == http::error::body_limit) {
            return refuse(413, "The request's body is over " +
                                   std::to_string(largest_body_ / 1024) + " KiB.");
        }
        if (is_parse_error(failed)) {
            return refuse(400, "The request cannot be answered.");
        }
        close(); // timed out, or the client went away
    }

    // Answers a request whose reading stopped part way, then closes.
    void refuse(int status, const std::string& text) {
        // Makes send give up keeping the connection, and written drop what the client still sends.
        unread_ = true;
        Response response;
        reply_text(response, status, text);
        send(std::move(response));
    }

    void send(Response response) {
        keep_ = keep_ && !unread_ && !all_.stopping_;
        auto message = std::make_shared<http::response<http::string_body>>();
        message->result(response.status);
        message->version(version_);
        message->set("Content-Security-Policy", security_policy);
        message->set("X-Content-Type-Options", "nosniff");
        message->set("Referrer-Policy", "no-referrer"); // class codes are in the addresses
        message->set("X-Frame-Options", "DENY");
        for (const auto& [name, value] : response.headers) {
            // insert, unlike set, keeps earlier fields of the same name, so an answer can carry
            // several Set-Cookie headers.
            message->insert(name, value);
        }
        message->keep_alive(keep_);
        message->body() = std::move(response.body);
        // Sets the length from the body in memory, which is empty for a file; content_length below
        // then replaces it, so the order matters.
        message->prepare_payload();
        if (response.file) {
            struct stat status {};
            if (::fstat(response.file->descriptor(), &status) != 0) {
                Response broken;
                reply_text(broken, 500, "Something went wrong on the server.");
                // The new response has no file, so this calls send again only once.
                return send(std::move(broken));
            }
            file_left_ = static_cast<std::uint64_t>(status.st_size);
            message->content_length(file_left_);
            file_ = std::move(response.file);
        }
        // Logged before the write, so the size is what the answer holds, not what the client took.
        // For HEAD it is 0, though the headers still announce the full length.
        all_.log_.write(logged_, response.status,
                        head_ ? 0 : (file_ ? file_left_ : message->body().size()));
        auto serializer = std::make_shared<http::response_serializer<http::string_body>>(*message);
        // Splitting makes the serializer stop after the headers, where the answer to a HEAD
        // request ends. The serializer refers to the message, so the two are passed along
        // together.
        serializer->split(head_);
        write_some(std::move(message), std::move(serializer));
    }

    void write_some(std::shared_ptr<http::response<http::string_body>> message,
                    std::shared_ptr<http::response_serializer<http::string_body>> serializer) {
        // Set again for each part, so a slow client that keeps taking something may need longer
        // than write_stall in all.
        stream_.expires_after(write_stall);
        http::async_write_some(stream_, *serializer,
                               [self = shared_from_this(), message,
                                serializer](beast::error_code failed, std::size_t) mutable {
                                   if (failed) {
                                       return self->close();
                                   }
                                   if (self->head_ ? serializer->is_header_done()
                                                   : serializer->is_done()) {
                                       if (self->head_) {
                                           self->file_.reset();
                                       }
                                       return self->file_ ? self->send_piece() : self->written();
                                   }
                                   self->write_some(std::move(message), std::move(serializer));
                               });
    }

    // The file of an answer, a piece at a time as the client takes it.
    void send_piece() {
        piece_.resize(file_piece);
        // Reads no more than the length announced, even if the file has grown since. With full
        // reads a file of 150000 bytes goes out as 65536, 65536 and 18928, and the next call finds
        // nothing left.
        ssize_t got = file_left_ == 0 ? 0
                                      : ::read(file_->descriptor(), piece_.data(),
                                               std::min<std::uint64_t>(piece_.size(), file_left_));
        if (got <= 0) {
            bool whole = file_left_ == 0;
            file_.reset();
            piece_ = {};
            return whole ? written() : close(); // a file that shrank cannot end its answer
        }
        file_left_ -= static_cast<std::uint64_t>(got);
        stream_.expires_after(write_stall);
        asio::async_write(stream_, asio::buffer(piece_.data(), static_cast<std::size_t>(got)),
                          [self = shared_from_this()](beast::error_code failed, std::size_t) {
                              return failed ? self->close() : self->send_piece();
                          });
    }

    void written() {
        if (unread_) {
            beast::error_code ignored;
            // Ends the sending side first, so the client sees the answer finish while its own
            // bytes are still being read. The timer is set once and not renewed by drop_the_rest,
            // so linger bounds the whole of it.
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            stream_.expires_after(linger);
            return drop_the_rest();
        }
        if (!keep_) {
            return close();
        }
        wait_for_request();
    }

    void drop_the_rest() {
        stream_.async_read_some(asio::buffer(dropped_),
                                [self = shared_from_this()](beast::error_code failed, std::size_t) {
                                    return failed ? self->close() : self->drop_the_rest();
                                });
    }

    // Starts nothing new, so once the pending handlers have run the last reference goes and the
    // destructor reports the end.
    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    Connections& all_;
    std::string peer_;
    std::string peer_address_;
    LoggedRequest logged_;
    // Kept from one request to the next, as it may already hold the start of the following one.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Request request_;
    std::size_t largest_body_ = largest_form_body;
    unsigned version_ = 11;
    bool first_ = true;
    bool waiting_ = false;
    bool head_ = false;
    bool keep_ = false;
    bool unread_ = false;
    std::array<char, 4096> dropped_{};
    std::optional<OpenFile> file_;
    std::uint64_t file_left_ = 0;
    std::vector<char> piece_;
};

Connections::Connections(const Routes& routes, const AccessLog& log, asio::thread_pool& workers,
                         std::function<void()> closed)
    : routes_(routes), log_(log), workers_(workers), closed_(std::move(closed)) {}

void Connections::add(tcp::socket socket) {
    // Counted before the connection exists, since its destructor posts the matching ended().
    ++open_;
    std::erase_if(connections_,
                  [](const std::weak_ptr<Connection>& gone) { return gone.expired(); });
    auto connection = std::make_shared<Connection>(std::move(socket), *this);
    connections_.push_back(connection);
    connection->start();
}

void Connections::stop() {
    // Set before the loop, so that connections busy now close after their answer instead of
    // waiting for another request.
    stopping_ = true;
    for (const std::weak_ptr<Connection>& each : connections_) {
        if (std::shared_ptr<Connection> connection = each.lock()) {
            connection->stop_if_waiting();
        }
    }
}

void Connections::ended() {
    // The count falls before closed_ is called, so code run from there sees it without this
    // connection.
    --open_;
    closed_();
}

} // namespace tovek::classroom
