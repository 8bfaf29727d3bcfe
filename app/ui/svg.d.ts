/** The bundler gives an imported picture as its markup. */
declare module "*.svg" {
  const markup: string;
  export default markup;
}
