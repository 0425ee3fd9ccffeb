/* DirectFB helpers of the terminal platform: the process's one IDirectFB instance
 * and the TrueType fonts, cached by file name and pixel size. */
#ifndef QEL_PLATFORM_DFB_H
#define QEL_PLATFORM_DFB_H

#include <directfb.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The IDirectFB instance, created on first use; NULL when DirectFB cannot
 * start. The caller must not release it. */
IDirectFB* dfb_get_directfb(void);

/* The cached font made from file at size pixels with the DirectFB font attributes
 * (DFFA_*, 0 for none); NULL when no such font is cached. */
IDirectFBFont* dfb_get_font_by_file(const char* file, int size, int attributes);

/* Loads file (TrueType) at size pixels and puts it into the cache; when that font
 * is cached already, the cached one is returned. NULL when the file cannot be
 * loaded. A path that does not exist is looked up by its file name in the
 * terminal's fonts folder. */
IDirectFBFont* dfb_create_font(const char* file, int size, int attributes);

/* The first cached font of that size and attributes, whatever its file; NULL when
 * there is none. */
IDirectFBFont* dfb_get_font(int size, int attributes);

/* Takes font out of the cache and releases the cache's reference: 0, or -1 when the
 * font is not in the cache. Later look-ups load the file again. */
int dfb_destroy_font(IDirectFBFont* font);

#ifdef __cplusplus
}
#endif
#endif
