/* The project's own platform call, not a terminal one: a batch of store writes
 * that reaches INTERNALCFG.XML as one atomic write. Settings that one host reply
 * or one screen changes together (the working keys, the Sheba list, the terminal
 * information) are written inside a batch, so a crash or power cut leaves the
 * whole old set or the whole new set, never a mix. Everything else writes key by
 * key through PutCfgData as before.
 *
 * Between CfgBatchBegin and CfgBatchCommit, PutCfgData and SetCfgInt of the
 * calling thread change only the batch: that thread reads its own new values,
 * other threads go on reading and writing the stored ones, and their writes never
 * carry the batch's values to the file. A begin inside an open batch nests: only
 * the outermost commit writes. */
#ifndef QEL_PLATFORM_CONFIG_BATCH_H
#define QEL_PLATFORM_CONFIG_BATCH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Opens (or nests) the calling thread's batch. 0 on success. */
int CfgBatchBegin(void);
/* Closes one level; the outermost writes every changed value of the batch in one
 * atomic store write. 0 on success (also when nothing changed); -1 when no batch
 * is open or the write failed, in which case no value of the batch is kept. */
int CfgBatchCommit(void);

#ifdef __cplusplus
}
#endif
#endif
