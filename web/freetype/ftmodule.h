/*
 * The FreeType modules the page's core is built with (scripts/build-web.sh
 * puts this file in place of FreeType's own list): the formats the page
 * opens (TrueType and TrueType collections, OpenType CFF, BDF, PCF), the
 * light autohinter, and the monochrome and grey renderers. Type 1, CID,
 * Type 42, PFR, Windows FNT, SDF and SVG are left out, so the linker leaves
 * their code out of the module too.
 */

FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, pcf_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, bdf_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )

/* EOF */
