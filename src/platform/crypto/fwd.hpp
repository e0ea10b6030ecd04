#pragma once
// The names of the crypto module's types, for headers that only pass them
// around by pointer or reference; include the type's own header to use one.

namespace arbook::engine {

class Aes;
class ArgumentNullError;
class CryptographicError;

}  // namespace arbook::engine
