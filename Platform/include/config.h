/* The platform's configuration store (INTERNALCFG.XML): keyed text values,
 * binary-safe, every write atomic. */
#ifndef QEL_PLATFORM_CONFIG_H
#define QEL_PLATFORM_CONFIG_H

#ifdef __cplusplus
extern "C" {
#endif

/* Called once per KEY=VALUE pair of the import file; non-zero to go on. */
typedef int (*CfgImportCallback)(void* context, const char* key, const char* value);

/* Opens the store file (created when missing) and, when the import file exists,
 * calls cb for each pair in it. 0 on success. */
int InitializeConfig(const char* storeFile, const char* importFile, CfgImportCallback cb);

/* Copies at most size-1 bytes of the value and a terminator into buf; returns the
 * number of value bytes copied, -1 when the key is missing. */
int GetCfgData(const char* key, void* buf, int size);
/* atoi of the value; 0 when missing or empty. */
int GetCfgInt(const char* key);
/* First character of the value; 0 when missing or empty. */
char GetCfgChar(const char* key);
/* Stores the first length bytes of value under key (created when missing). 0 on success. */
int PutCfgData(const char* key, const void* value, int length);
int SetCfgInt(const char* key, int value);
/* Key built printf-style in a per-thread buffer, valid until the thread's next call. */
char* ConfigPath(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

#ifdef __cplusplus
}
#endif
#endif
