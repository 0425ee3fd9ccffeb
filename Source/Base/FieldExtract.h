// Field extractors for separator-delimited texts: field n (from 0) of a text
// whose fields are separated by '|', '$', '*' or '\'.
#pragma once

// Each skips n separators of `text`; when the text has fewer, returns NULL and
// leaves `out` alone. Otherwise copies the field (up to the next separator or the
// end of the text) into `out`, cut to outSize - 1 bytes, terminates it and returns
// `out`. An outSize below 1 returns NULL.
char* GetPipeField(const char* text, int n, char* out, int outSize);
char* GetDollarField(const char* text, int n, char* out, int outSize);
char* GetStarField(const char* text, int n, char* out, int outSize);
char* GetBackslashField(const char* text, int n, char* out, int outSize);
