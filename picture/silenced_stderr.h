#pragma once

namespace velmora {

// While one lives, what the process writes to its standard error goes to /dev/null. libde265 and
// dav1d print their complaints about a damaged stream there themselves ("SPS error: …", "Unknown
// OBU type …"), with no hook that libheif passes on, before the program's own message says the same
// in one line. Every thread's writes are silenced meanwhile, so it covers only the decoder's calls;
// a sanitizer's reports still reach the real standard error.
// Silences may overlap, in one thread or several: the first redirects the stream, the last to end
// gives it back.
class SilencedStderr {
public:
    SilencedStderr();
    ~SilencedStderr();
    SilencedStderr(const SilencedStderr&) = delete;
    SilencedStderr& operator=(const SilencedStderr&) = delete;
};

} // namespace velmora
