/* The project's own platform call, not a terminal one: every durable write of
 * the terminal's state (a record-file change, a store save) reports itself here
 * once it is on disk. Nothing happens unless a hook is set; a crash test sets one
 * that ends the process right after the k-th write, and so tries every point at
 * which a power cut could stop a transaction. */
#ifndef QEL_PLATFORM_DURABLE_H
#define QEL_PLATFORM_DURABLE_H

#ifdef __cplusplus
extern "C" {
#endif

/* what names the write: the record file's name, or the store file's. */
typedef void (*DurableWriteHook)(const char* what);

/* Sets the hook (NULL removes it); returns the previous one. */
DurableWriteHook sysSetDurableWriteHook(DurableWriteHook hook);
/* Called after each durable write. */
void sysDurableWriteDone(const char* what);

#ifdef __cplusplus
}
#endif
#endif
