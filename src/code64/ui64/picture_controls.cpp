#include "ui64/picture_controls.h"

ZOLP_UPDATE_HANDLER(InvalidatePictureControl) {
  (void)ctx, (void)page, (void)control;
}
